// `kmp27 desk` on the demo database on a real X server of its own (one for a test file), worked
// with xdotool as a clerk works it with the keyboard; what its windows show is read from the
// clipboard, where the desk copies the rows selected (Ctrl+C).
#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

#include "support/temp_folder.h"
#include "support/x_session.h"

namespace kmp27::desk::test {

using namespace std::chrono_literals;
using kmp27::testing::start_program;
using kmp27::testing::visible_window;
using kmp27::testing::wait_exit;
using kmp27::testing::wait_for_window;
using kmp27::testing::xdotool;
using kmp27::testing::XServer;

const std::string kProgram = KMP27_BINARY_DIR "/bin/kmp27";

// The check number on each page of a PDF, read back.
inline std::vector<std::string> check_numbers(const std::string& pdf) {
  std::string text;
  if (kmp27::testing::run_tool({"pdftotext", "-layout", pdf, "-"}, &text) != 0) return {};
  std::vector<std::string> numbers;
  static const QRegularExpression number(QStringLiteral("Cheque Nro:\\s*(\\d+)"));
  for (auto match = number.globalMatch(QString::fromStdString(text)); match.hasNext();)
    numbers.push_back(match.next().captured(1).toStdString());
  return numbers;
}

// One X server for the whole file, and this process's own connection to it, to read the clipboard.
class DeskOnX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    x_ = std::make_unique<XServer>(folder_->path().string(), 1280, 1024);
    if (x_->display().empty()) return;
    ::setenv("DISPLAY", x_->display().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "desk_xvfb_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    KMP27_NEED_TOOLS("xvfb xdotool poppler-utils", "Xvfb", "xdotool", "pdftotext", "pdfinfo");
    ASSERT_FALSE(x_->display().empty()) << kmp27::testing::read_all(folder_->path() / "xvfb.log");
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    ASSERT_EQ(kmp27::testing::run_tool({kProgram, "init-db", "--db", folder / "demo.sqlite", "--demo"}), 0);
  }

  void TearDown() override {
    if (pid_ > 0) wait_exit(pid_, 10s);
  }

  pid_t start_desk(const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {kProgram, "desk", "--db", "demo.sqlite"};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = start_program(
        argv, folder.path().string(),
        {"DISPLAY=" + x_->display(), "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + folder / "runtime"},
        folder / "desk.log");
    return pid_;
  }

  // The desk started and its search set to `account`, the table left with the focus; the desk's
  // window, or empty when it did not come up.
  std::string desk_on_account(const std::string& account) {
    start_desk();
    const std::string desk = wait_for_window("^Cheques$", 20s);
    if (desk.empty()) return desk;
    keys(desk, {"alt+t"});
    xdotool({"type", "--delay", "20", account});
    keys(desk, {"alt+v"});
    return desk;
  }

  std::string log() { return kmp27::testing::read_all(folder / "desk.log"); }

  // Presses the keys in the window, once it has the focus.
  static void keys(const std::string& window, const std::vector<std::string>& names) {
    xdotool({"windowfocus", "--sync", window});
    std::vector<std::string> args = {"key", "--delay", "80"};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
  }

  // Ctrl+C in the window, then the clipboard's lines once `ready` holds for them.
  static QStringList copied(const std::string& window, const std::function<bool(const QStringList&)>& ready) {
    QStringList lines;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      keys(window, {"ctrl+a", "ctrl+c"});
      std::this_thread::sleep_for(300ms);
      QCoreApplication::processEvents();
      lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
      if (ready(lines)) break;
    }
    return lines;
  }

  // The window "Primer cheque" that a first printing opens, answered with `answer` (Return: the
  // numbers it proposes); its id.
  static std::string answer_first_forms(const std::vector<std::string>& answer = {"Return"}) {
    const std::string window = wait_for_window("^Primer cheque$", 20s);
    if (!window.empty()) keys(window, answer);
    return window;
  }

  // The titles of the windows on screen, for a failure's message.
  static std::string titles() {
    std::string out;
    kmp27::testing::run_tool({"xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@"},
                             &out);
    return out;
  }

  static QStringList starting(const QStringList& lines, const QString& start) {
    QStringList found;
    for (const QString& line : lines)
      if (line.startsWith(start)) found << line;
    return found;
  }

  static inline std::unique_ptr<kmp27::testing::TempFolder> folder_ =
      std::make_unique<kmp27::testing::TempFolder>();
  static inline std::unique_ptr<XServer> x_;
  kmp27::testing::TempFolder folder;
  pid_t pid_ = -1;
};

}  // namespace kmp27::desk::test
