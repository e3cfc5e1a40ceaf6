// The menu entry "Cheques" on a fresh account, on a real X server: its command (the Exec line of
// the installed entry) starts with no database set and no settings file, so the desk asks for the
// database before any window of its own; given the demo database's path through the program's
// chooser for an existing file, it opens its window and remembers the answer in the settings file,
// and the next start opens the desk directly.
#include <fstream>
#include <sstream>

#include "desk_on_x.h"

namespace kmp27::desk::test {
namespace {

// The words of the entry's Exec line, the program found where the build puts it.
std::vector<std::string> menu_command() {
  std::ifstream entry(KMP27_SOURCE_DIR "/src/host/desk/kmp27-desk.desktop");
  std::vector<std::string> words;
  for (std::string line; std::getline(entry, line);)
    if (line.starts_with("Exec=")) {
      std::istringstream in(line.substr(5));
      for (std::string word; in >> word;) words.push_back(word == "kmp27" ? kProgram : word);
    }
  return words;
}

TEST_F(DeskOnX, TheMenuEntryOnAFreshAccountAsksForTheDatabaseAndRemembersIt) {
  const std::vector<std::string> command = menu_command();
  ASSERT_EQ(command, (std::vector<std::string>{kProgram, "desk"}));
  const std::string home = folder / "home";
  std::filesystem::create_directories(home);
  const std::vector<std::string> account = {"HOME=" + home, "XDG_CONFIG_HOME=", "DISPLAY=" + x_->display(),
                                            "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + folder / "runtime"};
  const std::string settings = home + "/.config/kmp27/kmp27.conf";
  const std::string demo = folder / "demo.sqlite";

  pid_ = start_program(command, home, account, folder / "desk.log");
  const std::string question = wait_for_window("^Base de datos$", 20s);
  ASSERT_FALSE(question.empty()) << log();
  EXPECT_TRUE(visible_window("^Cheques$").empty()) << "no window of the desk before its database";
  EXPECT_FALSE(std::filesystem::exists(settings));
  // The file is chosen with the program's chooser for an existing file, its name typed in it.
  keys(question, {"alt+e"});
  const std::string chooser = wait_for_window("^Archivo SQLite de la tesorer\u00eda$", 20s);
  ASSERT_FALSE(chooser.empty()) << log();
  xdotool({"windowfocus", "--sync", chooser});
  xdotool({"type", "--delay", "5", demo});
  keys(chooser, {"Return"});
  keys(question, {"Return"});
  const std::string desk = wait_for_window("^Cheques$", 20s);
  ASSERT_FALSE(desk.empty()) << log();
  EXPECT_EQ(kmp27::testing::read_all(settings), "db = " + demo + "\n");
  keys(desk, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();

  pid_ = start_program(command, home, account, folder / "desk.log");
  const std::string again = wait_for_window("^Cheques$", 20s);
  ASSERT_FALSE(again.empty()) << log();
  EXPECT_TRUE(visible_window("^Base de datos$").empty()) << "asked again";
  keys(again, {"ctrl+q"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(0)) << log();
  pid_ = -1;
}

// Cancelling the question ends the desk with the reason on stderr and the settings file untouched.
TEST_F(DeskOnX, TheDatabaseQuestionCancelledEndsTheDeskWithItsReason) {
  const std::string home = folder / "home";
  std::filesystem::create_directories(home);
  pid_ = start_program({kProgram, "desk"}, home,
                       {"HOME=" + home, "XDG_CONFIG_HOME=", "DISPLAY=" + x_->display(), "QT_QPA_PLATFORM=xcb",
                        "XDG_RUNTIME_DIR=" + folder / "runtime"},
                       folder / "desk.log");
  const std::string question = wait_for_window("^Base de datos$", 20s);
  ASSERT_FALSE(question.empty()) << log();
  keys(question, {"Escape"});
  EXPECT_EQ(wait_exit(pid_, 20s), std::optional<int>(1)) << log();
  pid_ = -1;
  EXPECT_NE(log().find("kmp27: base de datos kmp27.sqlite: "), std::string::npos) << log();
  EXPECT_FALSE(std::filesystem::exists(home + "/.config/kmp27/kmp27.conf"));
}

}  // namespace
}  // namespace kmp27::desk::test
