/*
 * Checks the journal's JSON objects as strings, and its file by the lines read back from disk.
 * Object collects pairs through chained calls until finished() gives the text, while open(),
 * write(), close(), is_open() and failed() work on one journal shared by the whole process, which
 * is why the fixture closes it after a test. Files that refuse bytes are tried in a forked child,
 * since that changes a process-wide size limit and stderr; the parent judges by exit status, a
 * pipe and the file left behind.
 */
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "temp_folder.h"

namespace kmp27::journal {
namespace {

using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

struct TextCase {
  const char* name;
  std::string value;
  // text() takes Windows-1252 bytes and drops trailing blanks but keeps leading ones, so
  // "\xD1AME\xD1O" with two blanks after it must come out as ÑAMEÑO in UTF-8.
  bool cp1252;  // through text(), else utf8()
  std::string json;
};

class JournalText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JournalText, IsOneEscapedUtf8String) {
  const TextCase& c = GetParam();
  Object object;
  if (c.cp1252)
    object.text("t", c.value);
  else
    object.utf8("t", c.value);
  EXPECT_EQ(object.finished(), "{\"t\":" + c.json + "}");
}

// Some literals are split after an escape because \x takes all the hex digits that follow, so \xD1
// directly before "AME" would be read as \xD1A. The NUL is added as a char since a const char*
// would end there. The last argument names the tests, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalText,
    ::testing::Values(TextCase{"accented_1252", "Descripci\xF3n", true, "\"Descripción\""},
                      TextCase{"enye_1252",
                               "\xD1"
                               "AME\xD1O  ",
                               true, "\"ÑAMEÑO\""},
                      TextCase{"euro_and_quotes_1252", "\x80 \x93x\x94", true, "\"€ “x”\""},
                      TextCase{"trailing_blanks", "MOVIMIENTO EN USO 7   ", true, "\"MOVIMIENTO EN USO 7\""},
                      TextCase{"leading_blanks_kept", "  1% Procesado", true, "\"  1% Procesado\""},
                      TextCase{"quote_and_backslash", "C:\\tmp\\\"x\"", false, "\"C:\\\\tmp\\\\\\\"x\\\"\""},
                      TextCase{"control_characters", std::string("a\r\nb\tc\x01") + '\0' + "d", false,
                               "\"a\\u000d\\u000ab\\u0009c\\u0001\\u0000d\""},
                      TextCase{"control_in_1252", "l\xEDnea 1\r\nl\xEDnea 2", true,
                               "\"línea 1\\u000d\\u000alínea 2\""},
                      TextCase{"valid_utf8_kept", "Ñandú 中文 😀", false, "\"Ñandú 中文 😀\""},
                      TextCase{"invalid_utf8_replaced",
                               "a\xFF"
                               "b\xC3"
                               "c\xE2\x82",
                               false, "\"a?b?c??\""},
                      TextCase{"overlong_and_surrogate", "\xC0\xAF\xED\xA0\x80", false, "\"?????\""},
                      TextCase{"empty", "", true, "\"\""}),
    [](const auto& info) { return info.param.name; });

TEST(JournalObject, KeepsKeyOrderAndValueKinds) {
  Object font;
  font.utf8("face", "Arial").number("size", 10).number("color", -1);
  Object object;
  // 9000000000 does not fit in 32 bits, so number() has to carry wider integers. The font goes in
  // as a nested object, not as a quoted string.
  object.boolean("yes", true)
      .boolean("no", false)
      .null("none")
      .object("font", font)
      .number("big", 9000000000LL);
  EXPECT_EQ(
      object.finished(),
      R"({"yes":true,"no":false,"none":null,"font":{"face":"Arial","size":10,"color":-1},"big":9000000000})");
  EXPECT_EQ(Object().finished(), "{}");
}

class JournalFile : public ::testing::Test {
 protected:
  // The name resolves to the journal's close(), not the POSIX one, which needs a leading ::. It
  // runs before the folder member is destroyed, and also after tests that closed the journal
  // themselves or never got it open.
  void TearDown() override { close(); }
  TempFolder folder;
};

TEST_F(JournalFile, WritesOneFlushedLinePerEventInOrder) {
  // An event written while no journal is open is dropped, not kept for later: it must be missing
  // from the lines read below.
  write("lost", Object().utf8("before", "open"));
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", error)) << error;
  EXPECT_TRUE(is_open());
  write("end", Object().number("response", 1));
  write("page");
  // Read while still open: every line is already in the file.
  EXPECT_EQ(read_lines(folder / "run.jsonl"),
            (std::vector<std::string>{R"({"event":"end","response":1})", R"({"event":"page"})"}));
  close();
  EXPECT_FALSE(is_open());
  write("lost");
  EXPECT_EQ(read_lines(folder / "run.jsonl").size(), 2u);
}

TEST_F(JournalFile, OpeningAgainStartsAnEmptyJournal) {
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", error));
  write("first");
  close();
  ASSERT_TRUE(open(folder / "run.jsonl", error));
  write("second");
  EXPECT_EQ(read_lines(folder / "run.jsonl"), std::vector<std::string>{R"({"event":"second"})"});
}

TEST_F(JournalFile, FileThatCannotBeCreatedGivesTheReason) {
  std::string error;
  // The folder's / only joins the names and does not create "missing", so the open fails with
  // ENOENT.
  EXPECT_FALSE(open(folder / "missing/run.jsonl", error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(is_open());
}

TEST_F(JournalFile, LinesFromManyThreadsStayWhole) {
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", error));
  const std::string long_text(5000, 'x');
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it; long_text is captured by
  // reference and outlives the threads, which are joined below.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) write("sql", Object().number("thread", t).utf8("statement", long_text));
    });
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> lines = read_lines(folder / "run.jsonl");
  ASSERT_EQ(lines.size(), 1600u);
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with(R"({"event":"sql","thread":)")) << line.substr(0, 40);
    ASSERT_TRUE(line.ends_with("x\"}"));
    // Thread numbers 0 to 7 have one digit, so the lines are equally long: 41 bytes of frame and
    // 5000 of text. A torn or mixed line would differ.
    ASSERT_EQ(line.size(), std::string(R"({"event":"sql","thread":0,"statement":""})").size() + 5000);
  }
}

struct UnwritableCase {
  const char* name;
  std::string path;                // "": the test's own file
  rlim_t file_size_limit;          // RLIM_INFINITY: none
  std::vector<std::string> lines;  // in the file afterwards
  std::string message;             // the one line on stderr, after "cannot write PATH: "
};

// Three events written in a child process of their own, whose file the case bounds: /dev/full
// takes nothing, RLIMIT_FSIZE stops a file after some bytes as a full disk does.
TEST_F(JournalFile, ALineTheFileCannotTakeWholeIsCutOffToldOnceAndEndsTheJournal) {
  const std::string first = R"({"event":"page","file":")" + std::string(40, 'a') + "\"}";
  const std::string second = R"({"event":"page","file":")" + std::string(40, 'b') + "\"}";
  // Both page lines are 66 bytes, 67 with the newline. The limit of 66 + 1 + 20 = 87 lets the
  // first in whole and 20 bytes of the second, which must then be cut off again so that only the
  // first remains.
  const UnwritableCase cases[] = {
      {"device_full", "/dev/full", RLIM_INFINITY, {}, "No space left on device"},
      {"line_cut_by_the_file_size",
       "",
       first.size() + 1 + 20,
       {first},
       "the file took only 20 of the " + std::to_string(second.size() + 1) + " bytes of a line"},
      {"room_for_every_line", "", RLIM_INFINITY, {first, second, R"({"event":"end"})"}, ""},
  };
  for (const UnwritableCase& c : cases) {
    const std::string path = c.path.empty() ? folder / (std::string(c.name) + ".jsonl") : c.path;
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    if (child == 0) {
      dup2(err[1], 2);  // a pipe: the file size limit does not bound it
      // By default SIGXFSZ kills a process that writes past its limit; ignored, the write fails
      // with an error the journal can report.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.file_size_limit, c.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      if (!open(path, error)) _exit(10);
      write("page", Object().utf8("file", std::string(40, 'a')));
      write("page", Object().utf8("file", std::string(40, 'b')));
      write("end");  // would fit where the cut line began
      close();
      // _exit skips destructors, so the child does not delete the folder it shares with the
      // parent, nor go on running tests.
      _exit(failed() ? 1 : 0);
    }
    ::close(err[1]);
    std::string told;
    char buffer[512];
    // The read ends only when no write end is open, so the parent closes its own copy first.
    // Reading before waitpid keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) told.append(buffer, std::size_t(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.message.empty() ? 0 : 1) << c.name;
    // Only a case's own file is read back: /dev/full gives endless zero bytes and reading it would
    // not end.
    if (c.path.empty()) {
      EXPECT_EQ(read_lines(path), c.lines) << c.name;
    }
    // Comparing the whole text shows that the message came once, though two more events follow the
    // failure in the device_full case.
    EXPECT_EQ(told,
              c.message.empty() ? "" : "kmp27: --journal: cannot write " + path + ": " + c.message + "\n")
        << c.name;
  }
}

}  // namespace
}  // namespace kmp27::journal
