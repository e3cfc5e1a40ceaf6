// Whole check runs with the Qt front end, called from a second thread as the suite may, with the
// user working the windows: the demo database, the dialog confirmed or cancelled, Cancel pressed
// on the progress window, the preview answered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "check_run/run.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "qt_front_end/qt_front_end.h"
#include "run_setup.h"
#include "support/journal_lines.h"
#include "support/temp_folder.h"
#include "support/tools.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

// The lines of the journal for one event.
std::vector<std::string> events(const std::string& journal, const std::string& event) {
  std::vector<std::string> found;
  for (const std::string& line : kmp27::testing::journal_lines(journal))
    if (line.starts_with("{\"event\":\"" + event + "\"")) found.push_back(line);
  return found;
}

bool progress_window_open() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "progressWindow" && window->isVisible()) return true;
  return false;
}

std::string kmp27_program() {
  return KMP27_BINARY_DIR "/bin/kmp27";
}

class QtRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_offscreen_widgets(), "");
    // "Print" on the printer destination writes the PDF device's base + ".pdf".
    ::setenv("PRINTER", "PDF", 1);
  }

  // A fresh demo database.
  std::string demo(const std::string& name) const {
    const std::string database = folder / name;
    EXPECT_EQ(kmp27::testing::run_tool({kmp27_program(), "init-db", "--db", database, "--demo"}), 0);
    return database;
  }

  // The run on a thread of its own, with `actions` as the user; the response it left.
  int run(std::map<QString, WindowUser::Action> actions, const std::string& user = "DEMO") {
    app::RunOptions options;
    options.db = demo("qt.sqlite");
    options.pending = true;
    options.user = user;
    options.user_named = true;
    options.user_name = user;
    options.journal = journal;
    options.device.output = base;
    std::vector<std::string> left_out;
    frontend::RunRequest request;
    if (const std::string error = app::prepare_run(options, request, left_out); !error.empty()) {
      ADD_FAILURE() << error;
      return -1;
    }
    selected = request.keys.size();
    frontend::install(make_qt_front_end(options.device));
    request.front_end = &frontend::current();
    WindowUser person(std::move(actions));
    int response = -1;
    on_second_thread([&] { response = check_run::run(request).response; });
    journal::close();
    frontend::install(nullptr);
    shown = person.shown();
    return response;
  }

  kmp27::testing::TempFolder folder;
  const std::string journal = folder / "run.jsonl";
  const std::string base = folder / "cheques";
  std::size_t selected = 0;
  std::vector<std::string> shown;
};

void press(QWidget& window, const char* button) {
  click(window, button);
}

// The same selection through the console front end, where nothing can be pressed, is the
// reference: the pages and the statements must be the same.
TEST_F(QtRunTest, CancelOnTheProgressWindowChangesNothingAndEitherAnswerCompletes) {
  const std::string console_journal = folder / "console.jsonl";
  ASSERT_EQ(
      kmp27::testing::run_tool({kmp27_program(), "run", "--db", demo("console.sqlite"), "--pending", "--user",
                                "DEMO", "--ui", "console", "--output", folder / "console", "--journal",
                                console_journal, "--preview", "close", "--on-stop", "continue"}),
      0);
  const std::size_t pages = events(console_journal, "page").size();
  ASSERT_GT(pages, 1u);
  for (const bool print : {true, false}) {
    SCOPED_TRACE(print ? "print" : "close");
    std::filesystem::remove(folder / "qt.sqlite");
    std::filesystem::remove(base + ".pdf");
    std::filesystem::remove(journal);  // each answer's run a journal of its own
    bool progress_behind_preview = false, cancelled = false;
    const int response = run({
        {"deviceDialog", [](QWidget& d) { press(d, "ok"); }},
        {"progressWindow",
         [&](QWidget& p) {
           QObject::connect(&child<QAbstractButton>(p, "cancel"), &QAbstractButton::clicked,
                            [&] { cancelled = true; });
           press(p, "cancel");
         }},
        {"messageBox", [](QWidget& m) { press(m, "ok"); }},
        {"previewDialog",
         [&](QWidget& p) {
           progress_behind_preview = progress_window_open();
           p.findChild<QAction*>(print ? "printAction" : "closeAction")->trigger();
         }},
        {"checkConfirmation", [](QWidget& c) { press(c, "accept"); }},
    });
    EXPECT_EQ(response, 1);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "deviceDialog");
    // The progress window comes before the preview; a message box of a movement may be seen
    // first, when both come on screen between two looks.
    const auto at = [&](const char* name) { return std::ranges::find(shown, name) - shown.begin(); };
    EXPECT_LT(at("progressWindow"), at("previewDialog"));
    // Printed pages are delivered: how they printed is asked; pages never printed are not.
    EXPECT_EQ(shown.back(), print ? "checkConfirmation" : "previewDialog");
    EXPECT_EQ(shown[shown.size() - (print ? 2 : 1)], "previewDialog");
    const std::vector<std::string> confirmed = events(journal, "confirm");
    ASSERT_EQ(confirmed.size(), print ? 1u : 0u);
    if (print) {
      EXPECT_NE(confirmed[0].find("\"answer\":\"all\""), std::string::npos) << confirmed[0];
    }
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress_behind_preview);
    EXPECT_FALSE(progress_window_open()) << "released at shut-down";
    EXPECT_EQ(events(journal, "page").size(), pages);
    EXPECT_EQ(events(journal, "sql"), events(console_journal, "sql"));
    EXPECT_EQ(events(journal, "progress").size(), events(console_journal, "progress").size());
    const std::vector<std::string> preview = events(journal, "preview");
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_NE(preview[0].find(print ? "\"answer\":\"print\"" : "\"answer\":\"close\""), std::string::npos)
        << preview[0];
    const std::vector<std::string> printed = events(journal, "print");
    ASSERT_EQ(printed.size(), print ? 1u : 0u);
    if (print) {
      EXPECT_NE(printed[0].find("\"ok\":true"), std::string::npos) << printed[0];
    }
    EXPECT_EQ(std::filesystem::exists(base + ".pdf"), print)
        << "pages print only on Print, when the report closes";
  }
}

TEST_F(QtRunTest, CancelledDeviceDialogOpensNoOtherWindow) {
  EXPECT_EQ(run({{"deviceDialog", [](QWidget& d) { press(d, "cancel"); }}}), 2);
  EXPECT_EQ(shown, std::vector<std::string>{"deviceDialog"});
  EXPECT_EQ(events(journal, "progress").size(), 0u);
  EXPECT_EQ(events(journal, "page").size(), 0u);
}

TEST_F(QtRunTest, RefusedPermissionShowsNoWindow) {
  EXPECT_EQ(run({}, "NADIE"), 2);
  EXPECT_EQ(shown, std::vector<std::string>{});
  EXPECT_EQ(events(journal, "device").size(), 0u);
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
