/*
 * Checks the guard that tells whether an output would be written over a file the program must
 * keep. One function takes an output base and looks at the base and the names made from it (the
 * PDF, the page list, the page images); the other takes a single name as it stands. The fixture
 * builds a folder of symbolic links, hard links and loops around three protected files, and the
 * tests ask which of them each name leads to.
 */
#include "files/protected_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using kmp27::files::output_overwrite;
using kmp27::files::ProtectedFile;
using kmp27::files::written_into;

// A database, its log (not there yet) and a keys file, and the links a user might leave beside
// them.
class ProtectedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(folder / "db.sqlite") << "SQLite format 3";
    std::ofstream(folder / "keys.txt") << "CE-0001\n";
    fs::create_directory(folder / "sub");
    // Leads back to the folder itself, so "link/keys.txt" and "keys.txt" are one file under two
    // paths.
    fs::create_directory_symlink(folder.path(), folder / "link");
    fs::create_symlink("db.sqlite", folder / "out.pdf");
    fs::create_symlink("chain2", folder / "chain.wpl");
    // The end of the chain does not exist: chain.wpl leads to chain2, and that to the log, which
    // SetUp never creates. Following it needs more than asking the system for an existing file.
    fs::create_symlink("sub/../db.sqlite-wal", folder / "chain2");
    // A hard link has no target to follow, so comparing resolved paths cannot find it; only the
    // identity of the file can.
    fs::create_hard_link(folder / "db.sqlite", folder / "hard007.wmf");
    fs::create_symlink("keys.txt", folder / "img1234.wmf");
    fs::create_symlink("db.sqlite", folder / "img12.wmf");
    // Leads to the database like its neighbour, but is asked for with the base "two", where two
    // digits must not count as a page number.
    fs::create_symlink("db.sqlite", folder / "two12.wmf");
    fs::create_symlink("loop2", folder / "loop1");
    fs::create_symlink("loop1", folder / "loop2");
  }

  // Puts the name that would be written and the file it hits into one string, so a table row can
  // check both; "" stands for no hit.
  std::string what_is_overwritten(const std::string& base) {
    const std::optional<kmp27::files::Overwrite> overwrite = output_overwrite(base, files);
    return overwrite ? overwrite->name + " -> " + overwrite->file->what : "";
  }

  // Declared before `files`, whose initialiser uses it: members are built in the order of their
  // declaration.
  kmp27::testing::TempFolder folder;
  const std::vector<ProtectedFile> files = {
      {folder / "db.sqlite", "database"}, {folder / "db.sqlite-wal", "log"}, {folder / "keys.txt", "keys"}};
};

TEST_F(ProtectedFiles, AnOutputBaseIsRefusedWhenAnyOfItsFilesLeadsToOne) {
  // Every separator is turned, those of the temporary folder's own path included, while the
  // expected name has forward slashes.
  std::string backslashed = folder / "db.sqlite";
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  const struct {
    const char* name;
    std::string base;
    std::string overwritten;  // empty: none
  } cases[] = {
      {"the base itself", folder / "db.sqlite", folder / "db.sqlite -> database"},
      {"a file not there yet", folder / "db.sqlite-wal", folder / "db.sqlite-wal -> log"},
      {"the base through a folder link", folder / "link/sub/../keys.txt",
       folder / "link/sub/../keys.txt -> keys"},
      {"backslashes", backslashed, folder / "db.sqlite -> database"},
      {"the PDF is a link", folder / "out", folder / "out.pdf -> database"},
      {"the page list is a dangling chain of links", folder / "chain", folder / "chain.wpl -> log"},
      {"a page image is a second hard link", folder / "hard", folder / "hard007.wmf -> database"},
      {"a page image of four digits is a link", folder / "img", folder / "img1234.wmf -> keys"},
      {"two digits name no page image", folder / "two", ""},
      {"another folder", folder / "sub/db.sqlite", ""},
      {"an ordinary base", folder / "cheques", ""},
      {"a loop of links", folder / "loop1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(what_is_overwritten(c.base), c.overwritten) << c.name;
}

TEST_F(ProtectedFiles, AFileWrittenAsNamedIsComparedWhereItLeads) {
  // Another dangling link: the log must be recognised by where the name leads, although nothing is
  // there to open.
  fs::create_symlink("db.sqlite-wal", folder / "run.jsonl");
  const struct {
    std::string name;
    const char* what;  // null: none
  } cases[] = {
      {folder / "link/keys.txt", "keys"},   {folder / "run.jsonl", "log"},
      {folder / "hard007.wmf", "database"}, {folder / "sub/run.jsonl", nullptr},
      {folder / "loop1", nullptr},
  };
  for (const auto& c : cases) {
    const ProtectedFile* file = written_into(c.name, files);
    // A null on either side becomes "none", so a missing match is compared as text and is never
    // dereferenced.
    EXPECT_EQ(file ? file->what : "none", c.what ? c.what : "none") << c.name;
  }
}

TEST_F(ProtectedFiles, ARelativeNameIsTakenFromTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder / "sub");
  const ProtectedFile* file = written_into("../keys.txt", files);
  // From "sub", the base "../out" gives "../out.pdf", which is the link to the database.
  const std::optional<kmp27::files::Overwrite> overwrite = output_overwrite("../out", files);
  // Restored before the assertions, since a failed ASSERT returns at once and would leave later
  // tests in a removed folder.
  fs::current_path(before);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->what, "keys");
  ASSERT_TRUE(overwrite.has_value());
  // The name is reported as the user would write it, still relative, not as the resolved path.
  EXPECT_EQ(overwrite->name, "../out.pdf");
}

}  // namespace
