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
  f.STRING = "  second line   ";
  EXPECT_EQ(add(f), 0);
  close(f);
  EXPECT_EQ(contents(path("out.wpl")), "#REPORT\r\n  second line\r\n");
  EXPECT_EQ(bytes(f), 24);

  EXPECT_EQ(create(f), 0);  // recreating empties it
  EXPECT_EQ(bytes(f), 0);
  EXPECT_EQ(remove(f), 0);
  EXPECT_FALSE(kmp27::files::exists(path("out.wpl")));
  EXPECT_EQ(add(f), EBADF);  // nothing open
}

TEST_F(TextFileTest, CopiesByteForByteAndAcceptsBackslashes) {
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
  std::ofstream(path("base001.wmf"), std::ios::binary) << "an earlier run's longer page";
  TextFile f;
  f.name = path("page.wmf");
  std::string staged;
  ASSERT_EQ(stage_copy(f, path("base001.wmf"), staged), 0);
  EXPECT_EQ(fs::path(staged).parent_path(), folder_.path());
  EXPECT_EQ(contents(path("base001.wmf")), "an earlier run's longer page");
  EXPECT_EQ(kmp27::files::sync_staged({staged}), 0);
  EXPECT_EQ(kmp27::files::place(staged, path("base001.wmf")), 0);
  EXPECT_EQ(contents(path("base001.wmf")), payload);
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_EQ(stage_copy(f, path("no-such-dir/x.wmf"), staged), ENOENT);

  // Memory-backed /dev/shm is another file system: no link can reach it.
  std::error_code error;
  if (fs::is_directory("/dev/shm", error)) {
    const fs::path other = fs::path("/dev/shm") / folder_.path().filename();
    fs::create_directory(other);
    ASSERT_EQ(stage_copy(f, (other / "base002.wmf").string(), staged), 0);
    EXPECT_EQ(kmp27::files::sync_staged({staged, path("page.wmf")}), 0);
    EXPECT_EQ(kmp27::files::place(staged, (other / "base002.wmf").string()), 0);
    EXPECT_EQ(contents((other / "base002.wmf").string()), payload);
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
  const Case cases[] = {{OpenMode::Update, OpenMode::Update, false},
                        {OpenMode::Update, OpenMode::ExclusiveRead, false},
                        {OpenMode::ExclusiveRead, OpenMode::Update, false},
                        {OpenMode::ExclusiveRead, OpenMode::ExclusiveRead, true}};
  for (const Case& c : cases) {
    TextFile a, b;
    a.name = f.name;
    b.name = f.name;
    ASSERT_EQ(open(a, c.first), 0);
    EXPECT_EQ(open(b, c.second) == 0, c.second_opens);
    close(a);
    EXPECT_EQ(open(b, c.second), 0) << "the lock goes with the close";
  }
}

}  // namespace
