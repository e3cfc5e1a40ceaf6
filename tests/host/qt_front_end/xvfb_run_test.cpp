// `kmp27 run --ui qt` on the demo database on a real X server, worked as a user does with the
// keyboard: the device dialog filled in and confirmed, the message box closed, and, while the
// progress window and the preview are both on screen, a screenshot whose page is the first page
// as the player draws it.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <tuple>

#include "support/journal_lines.h"
#include "support/temp_folder.h"
#include "support/tools.h"
#include "support/x_session.h"

namespace kmp27::qt_front_end::test {
namespace {

using namespace std::chrono_literals;
using kmp27::testing::start_program;
using kmp27::testing::visible_window;
using kmp27::testing::wait_exit;
using kmp27::testing::wait_for_window;
using kmp27::testing::xdotool;
using kmp27::testing::XServer;

const std::string kProgram = KMP27_BINARY_DIR "/bin/kmp27";

// The white page in a screenshot of the preview: the rows and columns mostly white.
QRect white_page(const QImage& shot) {
  const auto white = [&](int x, int y) { return qGray(shot.pixel(x, y)) >= 250; };
  int top = -1, bottom = -1;
  for (int y = 0; y < shot.height(); ++y) {
    int count = 0;
    for (int x = 0; x < shot.width(); ++x) count += white(x, y);
    if (count > shot.width() * 2 / 5) (top < 0 ? top : bottom) = y;
  }
  int left = -1, right = -1;
  for (int x = 0; x < shot.width() && top >= 0; ++x) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) count += white(x, y);
    if (count > (bottom - top) * 2 / 5) (left < 0 ? left : right) = x;
  }
  return left < 0 || right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Mean difference of grey levels, 0 to 255, once both are brought to one small size.
double difference(const QImage& a, const QImage& b) {
  const QSize size(170, 220);
  const QImage x = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_Grayscale8);
  const QImage y = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_Grayscale8);
  double sum = 0;
  for (int row = 0; row < size.height(); ++row)
    for (int col = 0; col < size.width(); ++col)
      sum += std::abs(int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col]));
  return sum / (size.width() * size.height());
}

// The demo database in `folder` and an X server of its own; start() runs `kmp27 run --ui qt` on
// them up to its device dialog, which then has the focus.
struct QtRun {
  QtRun(const kmp27::testing::TempFolder& folder, int width, int height)
      : folder(folder),
        database(folder / "demo.sqlite"),
        journal(folder / "run.jsonl"),
        log(folder / "run.log") {
    EXPECT_EQ(kmp27::testing::run_tool({kProgram, "init-db", "--db", database, "--demo"}), 0);
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    x = std::make_unique<XServer>(folder.path().string(), width, height);
  }

  // The dialog's window, empty when it did not come. `settings` ("NAME=value") add to the run's
  // environment.
  std::string start(const std::vector<std::string>& settings = {}) {
    if (x->display().empty()) return {};
    ::setenv("DISPLAY", x->display().c_str(), 1);
    std::vector<std::string> environment = {"DISPLAY=" + x->display(), "QT_QPA_PLATFORM=xcb",
                                            "XDG_RUNTIME_DIR=" + folder / "runtime"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    pid = start_program({kProgram, "run", "--db", database, "--pending", "--ui", "qt", "--journal", journal},
                        folder.path().string(), environment, log);
    const std::string dialog = pid > 0 ? wait_for_window("^Dispositivo de Salida$", 20s) : std::string();
    if (!dialog.empty()) xdotool({"windowfocus", dialog});
    return dialog;
  }

  // With the dialog's base field in focus: the base replaced, MetaFile picked by its key, Enter,
  // and the message box of the demo's movement whose third party is missing closed; the preview's
  // window, empty when it did not come.
  std::string export_to_preview(const std::string& base) const {
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", base});
    xdotool({"key", "--delay", "100", "alt+m", "Return"});
    std::string preview;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (preview.empty() && std::chrono::steady_clock::now() < end) {
      if (const std::string message = visible_window("^Imprimir$"); !message.empty()) {
        xdotool({"windowfocus", message});
        xdotool({"key", "Return"});
      }
      preview = visible_window("^Vista Previa$");
      std::this_thread::sleep_for(100ms);
    }
    return preview;
  }

  const kmp27::testing::TempFolder& folder;
  std::string database, journal, log;
  std::unique_ptr<XServer> x;
  pid_t pid = -1;
};

// The exported pages are delivered: the run asks how they printed, the keys are pressed in the
// question's window one by one, and the run ends well; the journal's answer to the question.
std::string question_window(const QtRun& qt) {
  std::string confirmation;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       confirmation.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(100ms))
    confirmation = visible_window("^Confirmar Impresión$");
  EXPECT_FALSE(confirmation.empty()) << kmp27::testing::read_all(qt.log);
  if (!confirmation.empty()) {
    EXPECT_TRUE(xdotool({"windowfocus", "--sync", confirmation}));
  }
  return confirmation;
}

std::string answer_the_question(const QtRun& qt, const std::vector<std::string>& keys) {
  if (question_window(qt).empty()) return {};
  std::vector<std::string> args = {"key", "--delay", "150"};
  args.insert(args.end(), keys.begin(), keys.end());
  EXPECT_TRUE(xdotool(args));
  EXPECT_EQ(wait_exit(qt.pid, 20s), std::optional<int>(0)) << kmp27::testing::read_all(qt.log);
  for (const std::string& line : kmp27::testing::journal_lines(qt.journal))
    if (line.starts_with("{\"event\":\"confirm\"")) return line;
  return "no confirm event";
}

// Escape leaves the question open.
void leave_the_question_open(const QtRun& qt) {
  EXPECT_NE(answer_the_question(qt, {"Escape"}).find("\"answer\":null"), std::string::npos);
}

// The page the screen shows now, cut from a screenshot.
QImage page_on_screen(const kmp27::testing::TempFolder& folder) {
  // The page is drawn once the window is mapped or turned; give it the moment a person would.
  std::this_thread::sleep_for(500ms);
  const std::string screen = folder / "screen.png";
  EXPECT_EQ(kmp27::testing::run_tool({"import", "-window", "root", screen}), 0);
  const QImage shot(QString::fromStdString(screen));
  const QRect page = white_page(shot);
  EXPECT_TRUE(page.isValid());
  return shot.copy(page);
}

TEST(XvfbRun, TheUserConfirmsTheDialogAndThePreviewShowsPageOne) {
  KMP27_NEED_TOOLS("xvfb xdotool imagemagick", "Xvfb", "xdotool", "import");
  const kmp27::testing::TempFolder folder;
  const std::string base = folder / "cheques";
  QtRun qt(folder, 1280, 1024);
  const std::string dialog = qt.start();
  ASSERT_FALSE(dialog.empty()) << kmp27::testing::read_all(folder / "xvfb.log")
                               << kmp27::testing::read_all(qt.log);
  const std::string& journal = qt.journal;
  const std::string preview = qt.export_to_preview(base);
  ASSERT_FALSE(preview.empty()) << kmp27::testing::read_all(folder / "run.log");
  EXPECT_FALSE(visible_window("^Generando   Reporte$").empty())
      << "the progress window stays behind the preview";
  // The page is drawn once the window is mapped; give it the moment a person would.
  std::this_thread::sleep_for(500ms);
  const std::string screen = folder / "screen.png";
  ASSERT_EQ(kmp27::testing::run_tool({"import", "-window", "root", screen}), 0);
  EXPECT_FALSE(visible_window("^Generando   Reporte$").empty());

  ASSERT_TRUE(xdotool({"windowfocus", preview}));
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  leave_the_question_open(qt);

  const std::string events = kmp27::testing::unstamped_text(kmp27::testing::read_all(journal));
  EXPECT_NE(events.find("\"destination\":\"MetaFile\",\"printer\":\"\",\"file\":\"" + base + "\""),
            std::string::npos)
      << events;
  EXPECT_NE(events.find("{\"event\":\"preview\",\"pages\":"), std::string::npos);
  EXPECT_NE(events.find("\"answer\":\"close\"}"), std::string::npos);

  // The exported page images are byte copies of those the preview showed.
  ASSERT_EQ(kmp27::testing::run_tool(
                {kProgram, "render", base + "001.wmf", base + "002.wmf", "--png", folder / "png"}),
            0);
  // Kept in the build folder for a look after the test.
  std::filesystem::copy_file(screen, KMP27_BINARY_DIR "/tests/host/qt_front_end/xvfb-run-screen.png",
                             std::filesystem::copy_options::overwrite_existing);
  QImage shot(QString::fromStdString(screen));
  ASSERT_FALSE(shot.isNull());
  const QRect page = white_page(shot);
  ASSERT_TRUE(page.isValid());
  EXPECT_GT(page.height(), shot.height() * 3 / 4) << "the whole page, as tall as the window allows";
  const QImage shown = shot.copy(page);
  const double first = difference(shown, QImage(QString::fromStdString(folder / "png/cheques001.wmf.png")));
  const double second = difference(shown, QImage(QString::fromStdString(folder / "png/cheques002.wmf.png")));
  EXPECT_LT(first, 1.5);
  EXPECT_LT(first * 2, second) << "page one, not page two";
}

// The preview's keys as a user presses them, from the page box that has the focus at start: Ctrl+End
// and Home turn to the last and the first page, PgDn and PgUp one page, and Alt+C closes it. The
// page shown is told by which of the run's pages its screenshot is nearest to.
TEST(XvfbRun, ThePreviewsKeysWorkFromThePageBox) {
  KMP27_NEED_TOOLS("xvfb xdotool imagemagick", "Xvfb", "xdotool", "import");
  const kmp27::testing::TempFolder folder;
  const std::string base = folder / "cheques";
  QtRun qt(folder, 1280, 1024);
  ASSERT_FALSE(qt.start().empty()) << kmp27::testing::read_all(qt.log);
  const std::string preview = qt.export_to_preview(base);
  ASSERT_FALSE(preview.empty()) << kmp27::testing::read_all(qt.log);
  // Every page the run made, drawn by the player as the preview draws it.
  std::vector<std::string> files{kProgram, "render"};
  for (int n = 1; std::filesystem::exists(base + QString::asprintf("%03d.wmf", n).toStdString()); ++n)
    files.push_back(base + QString::asprintf("%03d.wmf", n).toStdString());
  const int last = static_cast<int>(files.size()) - 3;
  ASSERT_GE(last, 1) << "two pages at least";
  files.insert(files.end(), {"--png", folder / "png"});
  ASSERT_EQ(kmp27::testing::run_tool(files), 0);
  const auto nearest = [&](const QImage& shown) {
    int best = 0;
    double least = 256;
    for (int page = 0; page <= last; ++page) {
      const QString png =
          QString::fromStdString(folder / "png/cheques") + QString::asprintf("%03d.wmf.png", page + 1);
      if (const double d = difference(shown, QImage(png)); d < least)
        std::tie(best, least) = std::pair(page, d);
    }
    return best;
  };
  struct Step {
    const char* key;
    int page;  // counted from 0, shown after the key; -1 for the last
  };
  for (const Step& step : {Step{"ctrl+End", -1}, Step{"Home", 0}, Step{"Next", 1}, Step{"Prior", 0},
                           Step{"End", -1}, Step{"ctrl+Home", 0}}) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(xdotool({"windowfocus", preview}));
    ASSERT_TRUE(xdotool({"key", step.key}));
    EXPECT_EQ(nearest(page_on_screen(folder)), step.page < 0 ? last : step.page);
  }
  ASSERT_TRUE(xdotool({"key", "alt+c"}));
  leave_the_question_open(qt);
  EXPECT_NE(kmp27::testing::read_all(qt.journal).find("\"answer\":\"close\"}"), std::string::npos);
}

// The question answered with the guide's keys on the real window: the focus starts on the first
// check and shows there, Space marks the check the focus is on, Tab goes to the next one, and Enter with
// nothing marked says all printed well. The check marked is told from the journal's answer.
TEST(XvfbRun, TheQuestionsKeysMarkTheCheckTheFocusIsOn) {
  KMP27_NEED_TOOLS("xvfb xdotool imagemagick", "Xvfb", "xdotool", "import");
  struct Case {
    std::vector<std::string> keys;
    std::string answer;  // the journal's, or which check is named alone: "first", "second"
  };
  const Case cases[] = {
      {{"Return"}, "all"},
      {{"space", "Return"}, "first"},
      {{"Tab", "space", "Return"}, "second"},
      {{"space", "space", "Return"}, "all"},
      {{"Up", "space", "Return"}, "first"},
      {{"Down", "Down", "Up", "space", "Return"}, "second"},
  };
  std::map<std::string, std::set<std::string>> named;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    const kmp27::testing::TempFolder folder;
    QtRun qt(folder, 1280, 1024);
    ASSERT_FALSE(qt.start().empty()) << kmp27::testing::read_all(qt.log);
    const std::string preview = qt.export_to_preview(folder / "cheques");
    ASSERT_FALSE(preview.empty()) << kmp27::testing::read_all(qt.log);
    ASSERT_TRUE(xdotool({"windowfocus", preview}));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    if (&c == cases) {
      // The focus mark is on the first check from the start: the window looks as it does once Tab
      // and Shift+Tab have brought the focus back there.
      const std::string window = question_window(qt);
      ASSERT_FALSE(window.empty());
      const auto shot = [&](const std::string& name) {
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(kmp27::testing::run_tool({"import", "-window", window, folder / name}), 0);
        return QImage(QString::fromStdString(folder / name));
      };
      const QImage start = shot("start.png");
      ASSERT_TRUE(xdotool({"key", "--delay", "150", "Tab", "shift+Tab"}));
      EXPECT_EQ(start, shot("back.png"));
    }
    const std::string confirm = answer_the_question(qt, c.keys);
    std::smatch answer;
    ASSERT_TRUE(std::regex_search(confirm, answer, std::regex(R"x("answer":"([^"]*)")x"))) << confirm;
    if (c.answer == "all") {
      EXPECT_EQ(answer[1].str(), c.answer);
      continue;
    }
    EXPECT_TRUE(std::regex_match(answer[1].str(), std::regex(R"([^,:]+:\d+)"))) << "one check: " << confirm;
    named[c.answer].insert(answer[1].str());
  }
  // Up on the first check keeps the focus there, so it names the same check as Space alone: the
  // focus was on the first.
  ASSERT_EQ(named["first"].size(), 1u);
  ASSERT_EQ(named["second"].size(), 1u);
  EXPECT_NE(*named["first"].begin(), *named["second"].begin()) << "Tab moves on to the second check";
}

// Answers each window of the run as it comes, by its title, with the keys given for it, until the
// run ends; its exit code, or nothing when it did not end in time.
std::optional<int> answer_until_exit(pid_t run, const std::map<std::string, std::string>& keys) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  int status = 0;
  while (::waitpid(run, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) return wait_exit(run, 0s);
    for (const auto& [title, key] : keys)
      if (const std::string window = visible_window(title); !window.empty()) {
        xdotool({"windowfocus", window});
        xdotool({"key", key});
      }
    std::this_thread::sleep_for(200ms);
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A run of the Qt windows that ends with a code other than 0 says why on stderr, as the console's
// does: the print that was not delivered, and the stop message the user ended the program at. The
// demo's movements print on a queue of a print server that is not there, or are exported into a
// register that refuses every update.
TEST(XvfbRun, EveryNonzeroEndSaysWhyOnStderr) {
  KMP27_NEED_TOOLS("xvfb xdotool", "Xvfb", "xdotool");
  struct Case {
    const char* name;
    const char* destination_key;
    const char* preview_key;
    const char* stop_key;
    int exit_code;
    std::vector<std::string> lines;  // on stderr, each at the start of a line, in this order
  };
  const Case cases[] = {
      {"print_not_delivered",
       "alt+i",
       "ctrl+p",
       "Return",
       4,
       {"kmp27: run: NO SE PUDO IMPRIMIR EN NoHay",
        "kmp27: run: CHEQUES NO ENTREGADOS, NÚMEROS DEVUELTOS: 110-987654-32 5001; 110-123456-78 457, "
        "1001-1003; 230-00045-6 120; 007-555-0001 45871-45872",
        "kmp27: run: 12 seleccionados, 0 impresos, 8 no entregados (números devueltos: 110-987654-32 5001; "
        "110-123456-78 457, 1001-1003; 230-00045-6 120; 007-555-0001 45871-45872), 0 con mensaje, 0 no "
        "encontrados, 3 sin cheque por su forma de pago, 1 sin tercero, 0 de otra compañía, 0 sin preparar"}},
      {"ended_at_the_stop_message",
       "alt+m",
       "Escape",
       "alt+t",
       3,
       {"kmp27: el usuario terminó el programa en el mensaje de alto \"ERROR AL ACTUALIZAR RCH "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kmp27::testing::TempFolder folder;
    QtRun qt(folder, 1024, 768);
    if (c.exit_code == 3) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(qt.database.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(
          sqlite3_exec(db,
                       "CREATE TRIGGER cerrado BEFORE UPDATE ON RCH BEGIN SELECT RAISE(ABORT, 'registro "
                       "cerrado'); END",
                       nullptr, nullptr, nullptr),
          SQLITE_OK);
      sqlite3_close(db);
    }
    const std::string dialog = qt.start({"PRINTER=NoHay", "CUPS_SERVER=" + folder / "no-cups.sock"});
    ASSERT_FALSE(dialog.empty()) << kmp27::testing::read_all(qt.log);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "5", folder / "cheques"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "100", c.destination_key, "Return"}));
    EXPECT_EQ(answer_until_exit(qt.pid, {{"^Imprimir$", "Return"},
                                         {"^Vista Previa$", c.preview_key},
                                         {"^Error$", c.stop_key},
                                         {"^Confirmar Impresión$", "Escape"}}),
              std::optional<int>(c.exit_code))
        << kmp27::testing::read_all(qt.log);
    const std::string log = "\n" + kmp27::testing::read_all(qt.log);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = log.find("\n" + line, at);
      EXPECT_NE(at, std::string::npos) << line << " in" << log;
    }
  }
}

// The program hands the dialog its database's files: a base that is the database is refused in the
// dialog, which stays until the user cancels, and the database is left as it was.
TEST(XvfbRun, TheDialogRefusesTheDatabaseAsTheBase) {
  KMP27_NEED_TOOLS("xvfb xdotool", "Xvfb", "xdotool");
  const kmp27::testing::TempFolder folder;
  QtRun qt(folder, 1024, 768);
  const std::string before = kmp27::testing::read_all(qt.database);
  const std::string dialog = qt.start();
  ASSERT_FALSE(dialog.empty()) << kmp27::testing::read_all(folder / "xvfb.log")
                               << kmp27::testing::read_all(qt.log);
  const pid_t run = qt.pid;
  const std::string &journal = qt.journal, &database = qt.database;
  ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
  ASSERT_TRUE(xdotool({"type", "--delay", "5", "demo.sqlite"}));
  ASSERT_TRUE(xdotool({"key", "--delay", "100", "alt+d", "Return"}));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(visible_window("^Dispositivo de Salida$"), dialog) << "the dialog stays with its refusal";
  xdotool({"windowfocus", dialog});
  xdotool({"key", "Escape"});
  EXPECT_EQ(wait_exit(run, 20s), std::optional<int>(2)) << kmp27::testing::read_all(folder / "run.log");
  EXPECT_NE(kmp27::testing::unstamped_text(kmp27::testing::read_all(journal))
                .find("{\"event\":\"device\",\"cancelled\":true"),
            std::string::npos);
  EXPECT_TRUE(kmp27::testing::read_all(database) == before) << "the database file changed";
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
