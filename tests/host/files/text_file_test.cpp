/*
 * Checks line-based text files and the staged copying of whole files. A TextFile carries a name
 * and a line buffer, and free functions act on it, giving 0 for success or an error number. The
 * tests go from creating and adding lines, through copying byte for byte, to copies prepared
 * beside their targets and placed later, and end with the locks that opening takes. The results
 * are read back through plain streams, apart from the code under test.
 */
#include "files/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/atomic_output.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using kmp27::files::OpenMode;
using kmp27::files::TextFile;

class TextFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_ / name; }
  // Counts hidden names too, so a staged copy beside its target is seen here.
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
  }
  // Binary mode and a whole-buffer read keep line ends and zero bytes as they are on disk.
  static std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  kmp27::testing::TempFolder folder_;
};

TEST_F(TextFileTest, RecreatesAndAddsLinesEndedByCrLf) {
  TextFile f;
  f.name = path("out.wpl");
  ASSERT_NE(open(f, OpenMode::Update), 0);  // not there yet
  EXPECT_EQ(create(f), 0);
  ASSERT_EQ(open(f, OpenMode::Update), 0);
  f.STRING = "#REPORT";
  EXPECT_EQ(add(f), 0);
  // Blanks at the end of the line are dropped when it is added, those at the start are kept.
  f.STRING = "  second line   ";
  EXPECT_EQ(add(f), 0);
  close(f);
  EXPECT_EQ(contents(path("out.wpl")), "#REPORT\r\n  second line\r\n");
  // The file is closed, so the size does not depend on an open handle: "#REPORT" is 7 bytes, "
  // second line" 13, and two line ends add 4, which makes 24.
  EXPECT_EQ(bytes(f), 24);

  EXPECT_EQ(create(f), 0);  // recreating empties it
  EXPECT_EQ(bytes(f), 0);
  EXPECT_EQ(remove(f), 0);
  EXPECT_FALSE(kmp27::files::exists(path("out.wpl")));
  EXPECT_EQ(add(f), EBADF);  // nothing open
}

TEST_F(TextFileTest, CopiesByteForByteAndAcceptsBackslashes) {
  // The length is given because the fifth byte is zero: without it the string would end after four
  // bytes and the test would miss most of the payload.
  const std::string payload("\xD7\xCD\xC6\x9A\0\x01\r\n\xFF", 9);
  std::ofstream(path("page.wmf"), std::ios::binary) << payload;
  TextFile f;
  f.name = folder_.path().string() + "\\page.wmf";
  EXPECT_TRUE(kmp27::files::exists(f.name.view()));
  EXPECT_EQ(copy(f, folder_.path().string() + "\\base001.wmf"), 0);
  EXPECT_EQ(contents(path("base001.wmf")), payload);
  EXPECT_EQ(copy(f, path("no-such-dir/x.wmf")), ENOENT);
}

// A staged copy stands beside its target until it is synced and placed, then replaces it whole;
// across file systems it is a copy.
TEST_F(TextFileTest, StagedCopiesReplaceTheTargetOnlyWhenPlacedAndFallBackToCopying) {
  const std::string payload("page\0bytes", 10);
  std::ofstream(path("page.wmf"), std::ios::binary) << payload;
  // Longer than the new page, 28 bytes against 10, so writing over it without cutting it would
  // leave a tail that the comparison finds.
  std::ofstream(path("base001.wmf"), std::ios::binary) << "an earlier run's longer page";
  TextFile f;
  f.name = path("page.wmf");
  kmp27::files::StagedCopies copies;
  ASSERT_EQ(copies.stage(f, path("base001.wmf")), 0);
  ASSERT_EQ(copies.stage(f, path("base002.wmf")), 0);
  EXPECT_EQ(contents(path("base001.wmf")), "an earlier run's longer page");
  EXPECT_FALSE(fs::exists(path("base002.wmf")));
  EXPECT_EQ(entries(), 4u) << "the page, the old target and two hidden copies beside it";
  // The refusal must leave the first copy in place, as it is the one placed below.
  EXPECT_EQ(copies.stage(f, path("base001.wmf")), EEXIST) << "one copy for each target";
  EXPECT_EQ(copies.sync(), 0);
  // The first name says which staged copy is meant, the second where it goes; here they are the
  // same.
  EXPECT_EQ(copies.place(path("base001.wmf"), path("base001.wmf")), 0);
  EXPECT_EQ(contents(path("base001.wmf")), payload);
  copies.remove(path("base002.wmf"));
  EXPECT_EQ(entries(), 2u) << "placed and removed, nothing is left beside the targets";
  // Its copy was removed above, so there is nothing to place under this name.
  EXPECT_EQ(copies.place(path("base002.wmf"), path("base002.wmf")), ENOENT);
  EXPECT_EQ(copies.stage(f, path("no-such-dir/x.wmf")), ENOENT);

  // Memory-backed /dev/shm is another file system: no link can reach it.
  std::error_code error;
  // With an error code the check gives false instead of throwing where the folder does not exist,
  // and this part is left out.
  if (fs::is_directory("/dev/shm", error)) {
    // Borrows the temporary folder's name to keep clear of other entries in the shared folder.
    const fs::path other = fs::path("/dev/shm") / folder_.path().filename();
    fs::create_directory(other);
    // A later copy staged for a name is placed under an earlier one, as a run does once a page
    // before it could not take its name.
    ASSERT_EQ(copies.stage(f, (other / "base003.wmf").string()), 0);
    EXPECT_EQ(copies.sync(), 0);
    EXPECT_EQ(copies.place((other / "base003.wmf").string(), (other / "base002.wmf").string()), 0);
    EXPECT_EQ(contents((other / "base002.wmf").string()), payload);
    // Only base002.wmf remains: neither the hidden copy nor the name it was staged for.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
    // This folder lies outside the temporary one, so the test has to remove it itself.
    fs::remove_all(other);
  }
}

TEST_F(TextFileTest, OpensKeepOtherWritersOut) {
  TextFile f;
  f.name = path("cheques.kvd");
  ASSERT_EQ(create(f), 0);
  struct Case {
    OpenMode first, second;
    bool second_opens;
  };
  // Update shares the file with nobody, whichever open comes first; only two exclusive reads can
  // stand together.
  const Case cases[] = {{OpenMode::Update, OpenMode::Update, false},
                        {OpenMode::Update, OpenMode::ExclusiveRead, false},
                        {OpenMode::ExclusiveRead, OpenMode::Update, false},
                        {OpenMode::ExclusiveRead, OpenMode::ExclusiveRead, true}};
  for (const Case& c : cases) {
    // Both opens come from one process, so the lock has to belong to each open file: POSIX record
    // locks, which belong to the process, would let the second one in.
    TextFile a, b;
    a.name = f.name;
    b.name = f.name;
    ASSERT_EQ(open(a, c.first), 0);
    EXPECT_EQ(open(b, c.second) == 0, c.second_opens);
    close(a);
    // In the last case b is open already and opening it again must work too. Nothing closes b by
    // hand, so the next pass can open the file only if the end of the scope releases it.
    EXPECT_EQ(open(b, c.second), 0) << "the lock goes with the close";
  }
}

}  // namespace
