/*
 * Tests the journal, a file of one JSON object per line, from the encoding of a single value up to
 * a disk that takes no more. An event is built as an object and handed to write, which stamps it
 * with the time and appends it while the journal is open. The first line after each open also
 * carries the version and a run id. The file tests share the process's one journal, so each must
 * leave it closed. The last test runs the journal in child processes, where a file size limit and
 * a redirected stderr can't disturb the other tests.
 */
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>

#include "support/journal_lines.h"
#include "support/temp_folder.h"

namespace kmp27::journal {
namespace {

using kmp27::testing::journal_lines;
using kmp27::testing::read_lines;
using kmp27::testing::starts_a_run;
using kmp27::testing::TempFolder;

struct TextCase {
  const char* name;
  std::string value;
  bool cp1252;  // through text(), else utf8()
  // The expected JSON string with its quotes.
  std::string json;
};

class JournalText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JournalText, IsOneEscapedUtf8String) {
  const TextCase& c = GetParam();
  Object object;
  // text() converts from Windows-1252 and drops trailing blanks but keeps leading ones. utf8()
  // keeps valid UTF-8 and puts one question mark for each byte that doesn't belong to a valid
  // sequence.
  if (c.cp1252)
    object.text("t", c.value);
  else
    object.utf8("t", c.value);
  EXPECT_EQ(object.finished(), "{\"t\":" + c.json + "}");
}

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

// Each call returns the object, so calls can be chained, and the keys come out in call order. The
// nested object is finished in its place, and 9000000000 shows that numbers may exceed 32 bits.
TEST(JournalObject, KeepsKeyOrderAndValueKinds) {
  Object font;
  font.utf8("face", "Arial").number("size", 10).number("color", -1);
  Object object;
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
  // Closes the journal even when a test stops early at a failed ASSERT, and before the folder
  // member is destroyed.
  void TearDown() override { close(); }
  TempFolder folder;
};

TEST_F(JournalFile, WritesOneFlushedLinePerEventInOrder) {
  // With no journal open an event is dropped, not kept for later: it must not show up after the
  // open below.
  write("lost", Object().utf8("before", "open"));
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", "9.9.9", error)) << error;
  EXPECT_TRUE(is_open());
  write("end", Object().number("response", 1));
  write("page");
  // Read while still open: every line is already in the file.
  EXPECT_EQ(journal_lines(folder / "run.jsonl"),
            (std::vector<std::string>{R"({"event":"end","response":1})", R"({"event":"page"})"}));
  close();
  EXPECT_FALSE(is_open());
  write("lost");
  EXPECT_EQ(read_lines(folder / "run.jsonl").size(), 2u);
}

// The journal's "time" as seconds since the epoch with milliseconds, read back from its text.
double seconds_of(const std::string& line) {
  const std::size_t at = line.find("\"time\":\"");
  EXPECT_NE(at, std::string::npos) << line;
  std::tm utc{};
  // The text starts 8 characters after the match, the length of "time":" with its quotes, and is
  // 24 long, as in 2027-01-03T08:30:00.123Z. strptime reads the first 19, and positions 20 to 22
  // are the milliseconds.
  const std::string time = line.substr(at + 8, 24);
  EXPECT_NE(::strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &utc), nullptr) << time;
  EXPECT_EQ(time.substr(19, 1) + time.substr(23), ".Z") << time;
  // timegm takes the fields as UTC; mktime would shift them by the local time zone.
  return static_cast<double>(::timegm(&utc)) + std::stod(time.substr(20, 3)) / 1000.0;
}

double now_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST_F(JournalFile, EveryLineCarriesItsUtcTimeInMilliseconds) {
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", "9.9.9", error)) << error;
  const double before = now_seconds();
  write("page");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  write("end");
  const double after = now_seconds();
  const std::vector<std::string> lines = read_lines(folder / "run.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  const double first = seconds_of(lines[0]), second = seconds_of(lines[1]);
  // Milliseconds cut, not rounded: the first time can lie up to 1 ms before the clock was read.
  EXPECT_GE(first, before - 0.001);
  // The second time may have lost up to 1 ms by cutting, so a pause of 30 ms can show as little as
  // 29.
  EXPECT_GE(second - first, 0.029);
  EXPECT_LE(second, after);
}

// Each open starts a run in the same file: its first line names the program's version and a run id
// of its own; the lines of earlier runs stay.
TEST_F(JournalFile, OpeningAgainAppendsANewRunWithItsOwnId) {
  std::string error;
  const std::string path = folder / "run.jsonl";
  ASSERT_TRUE(open(path, "9.9.9", error));
  write("first");
  write("after_first");
  close();
  ASSERT_TRUE(open(path, "1.2.3", error));
  write("second");
  close();
  const std::vector<std::string> lines = read_lines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(journal_lines(path),
            (std::vector<std::string>{R"({"event":"first"})", R"({"event":"after_first"})",
                                      R"({"event":"second"})"}));
  EXPECT_EQ((std::vector<bool>{starts_a_run(lines[0]), starts_a_run(lines[1]), starts_a_run(lines[2])}),
            (std::vector<bool>{true, false, true}));
  EXPECT_NE(lines[0].find(R"(","version":"9.9.9","run":")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find(R"(","version":"1.2.3","run":")"), std::string::npos) << lines[2];
  // Skips the 7 characters of "run":" and takes the 32 of the id.
  const auto run_of = [](const std::string& line) { return line.substr(line.find(R"("run":")") + 7, 32); };
  EXPECT_NE(run_of(lines[0]), run_of(lines[2]));
}

TEST_F(JournalFile, FileThatCannotBeCreatedGivesTheReason) {
  std::string error;
  EXPECT_FALSE(open(folder / "missing/run.jsonl", "9.9.9", error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(is_open());
}

TEST_F(JournalFile, LinesFromManyThreadsStayWhole) {
  std::string error;
  ASSERT_TRUE(open(folder / "run.jsonl", "9.9.9", error));
  const std::string long_text(5000, 'x');
  std::vector<std::thread> threads;
  // Eight threads write 200 events each, which makes the 1600 lines expected below. The long text
  // makes it likely that unguarded writes would mix.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) write("sql", Object().number("thread", t).utf8("statement", long_text));
    });
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> lines = journal_lines(folder / "run.jsonl");
  ASSERT_EQ(lines.size(), 1600u);
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with(R"({"event":"sql","thread":)")) << line.substr(0, 40);
    ASSERT_TRUE(line.ends_with("x\"}"));
    // Thread numbers 0 to 7 have one digit, so all lines have the same length.
    ASSERT_EQ(line.size(), std::string(R"({"event":"sql","thread":0,"statement":""})").size() + 5000);
  }
}

struct UnwritableCase {
  const char* name;
  std::string path;                // "": the test's own file
  rlim_t file_size_limit;          // RLIM_INFINITY: none
  std::vector<std::string> lines;  // in the file afterwards
  std::string message;             // the one line on stderr, after "no se puede escribir PATH: "
};

// Three events written in a child process of their own, whose file the case bounds: /dev/full
// takes nothing, RLIMIT_FSIZE stops a file after some bytes as a full disk does.
TEST_F(JournalFile, ALineTheFileCannotTakeWholeIsCutOffToldOnceAndEndsTheJournal) {
  const std::string first = R"({"event":"page","file":")" + std::string(40, 'a') + "\"}";
  const std::string second = R"({"event":"page","file":")" + std::string(40, 'b') + "\"}";
  // What the stamps add to the lines in the file: the time to each, version and run to the first.
  const std::size_t time_bytes = std::string(R"(,"time":"2027-01-03T08:30:00.123Z")").size();
  // The run id adds 32 characters to the two keys and the version.
  const std::size_t run_bytes = std::string(R"(,"version":"9.9.9","run":"")").size() + 32;
  // In the second case the limit is the first line with its stamps and line break, plus 20 bytes.
  // The second event therefore gets just 20 bytes into the file, and these are gone again
  // afterwards: the first event alone remains.
  const UnwritableCase cases[] = {
      {"device_full", "/dev/full", RLIM_INFINITY, {}, "No space left on device"},
      {"line_cut_by_the_file_size",
       "",
       first.size() + time_bytes + run_bytes + 1 + 20,
       {first},
       "el archivo recibió solo 20 de los " + std::to_string(second.size() + time_bytes + 1) +
           " bytes de una línea"},
      {"room_for_every_line", "", RLIM_INFINITY, {first, second, R"({"event":"end"})"}, ""},
  };
  for (const UnwritableCase& c : cases) {
    const std::string path = c.path.empty() ? folder / (std::string(c.name) + ".jsonl") : c.path;
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    // The limit, the ignored signal and the redirected stderr apply to a whole process, so each
    // case gets a child of its own.
    const pid_t child = fork();
    if (child == 0) {
      dup2(err[1], 2);  // a pipe: the file size limit does not bound it
      // By default this signal ends the process; when it is ignored, the write comes back short or
      // fails, and the journal can handle that.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.file_size_limit, c.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      if (!open(path, "9.9.9", error)) _exit(10);
      write("page", Object().utf8("file", std::string(40, 'a')));
      write("page", Object().utf8("file", std::string(40, 'b')));
      write("end");  // would fit where the cut line began
      close();
      // _exit leaves out the exit handlers and stream buffers the child inherited from the test
      // program. The status tells whether the journal failed, even after close; 10 means it
      // couldn't be opened.
      _exit(failed() ? 1 : 0);
    }
    ::close(err[1]);
    std::string told;
    char buffer[512];
    // The parent has closed its own writing end, so this loop ends once the child has exited.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) told.append(buffer, std::size_t(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.message.empty() ? 0 : 1) << c.name;
    // /dev/full has no lines to compare, since reading it gives endless zero bytes.
    if (c.path.empty()) {
      EXPECT_EQ(journal_lines(path), c.lines) << c.name;
    }
    // Comparing the whole text shows that the failure is told once, although more events were
    // written after it.
    EXPECT_EQ(told, c.message.empty()
                        ? ""
                        : "kmp27: --journal: no se puede escribir " + path + ": " + c.message + "\n")
        << c.name;
  }
}

}  // namespace
}  // namespace kmp27::journal
