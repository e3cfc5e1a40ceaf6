// `cmake --install` into a prefix of its own: the program with every library it loads beside it,
// the fonts configuration, and the desk's menu entry and icon where a desktop looks for them; the
// installed program runs from there, reaching nothing of the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "support/temp_folder.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const int code = kmp27::testing::run_tool({kmp27::testing::find_tool("cmake"), "--install",
                                               KMP27_BINARY_DIR, "--prefix", prefix_->path().string()},
                                              &log_);
    ASSERT_EQ(code, 0) << log_;
  }
  static fs::path at(const std::string& name) { return prefix_->path() / name; }

  static inline std::unique_ptr<kmp27::testing::TempFolder> prefix_ =
      std::make_unique<kmp27::testing::TempFolder>();
  static inline std::string log_;
};

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktop_entry(const std::string& file) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(kmp27::testing::read_all(file));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "[Desktop Entry]");
  while (std::getline(lines, line) && !line.starts_with("[")) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

TEST_F(Installed, TheDesksMenuEntryNamesTheInstalledCommandAndIcon) {
  const auto entry = desktop_entry(at("share/applications/kmp27-desk.desktop"));
  EXPECT_EQ(entry.at("Type"), "Application");
  EXPECT_EQ(entry.at("Name"), "Cheques");
  EXPECT_EQ(entry.at("Exec"), "kmp27 desk");
  EXPECT_EQ(entry.at("Terminal"), "false");
  EXPECT_NE(entry.at("Categories").find("Finance;"), std::string::npos);
  const fs::path icon = at("share/icons/hicolor/scalable/apps/" + entry.at("Icon") + ".svg");
  ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
  EXPECT_TRUE(kmp27::testing::read_all(icon).starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(fs::is_regular_file(at("bin/" + entry.at("Exec").substr(0, entry.at("Exec").find(' ')))));
}

// Compressed as Debian's policy asks (gzip -9n: best compression, no name or time stamp in the
// header, so a rebuild gives the same bytes), and read by man as the page of the tree.
TEST_F(Installed, TheManualPageIsInstalledCompressed) {
  const fs::path page = at("share/man/man1/kmp27.1.gz");
  ASSERT_TRUE(fs::is_regular_file(page));
  EXPECT_FALSE(fs::exists(at("share/man/man1/kmp27.1")));
  const std::string bytes = kmp27::testing::read_all(page);
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << "gzip, deflate";
  EXPECT_EQ(bytes[3] & 0x08, 0) << "no file name in the header";
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no time stamp";
  EXPECT_EQ(bytes[8], '\x02') << "best compression";
  std::string text;
  ASSERT_EQ(kmp27::testing::run_tool({"gzip", "-dc", page.string()}, &text), 0);
  EXPECT_EQ(text, kmp27::testing::read_all(KMP27_SOURCE_DIR "/docs/kmp27.1"));
  KMP27_NEED_TOOLS("man-db", "man");
  std::string shown;
  ASSERT_EQ(kmp27::testing::run_tool({"sh", "-c", "MANWIDTH=80 man -l \"$0\" 2>&1", page.string()}, &shown),
            0);
  EXPECT_NE(shown.find("kmp27 - impresión de cheques de tesorería"), std::string::npos) << shown;
}

TEST_F(Installed, TheProgramLoadsItsLibrariesFromThePrefix) {
  std::string linked;
  ASSERT_EQ(kmp27::testing::run_tool({"ldd", at("bin/kmp27").string()}, &linked), 0);
  std::istringstream lines(linked);
  int ours = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("libkmp27") == std::string::npos) continue;
    ++ours;
    EXPECT_NE(line.find(prefix_->path().string() + "/bin/../lib/kmp27/"), std::string::npos) << line;
  }
  EXPECT_GE(ours, 15) << linked;
  EXPECT_TRUE(fs::is_regular_file(at("share/kmp27/kmp27-fonts.conf")));
}

TEST_F(Installed, TheInstalledProgramPrintsTheDemo) {
  const kmp27::testing::TempFolder work;
  const std::string kmp27 = at("bin/kmp27").string(), database = work / "demo.sqlite",
                    pdf = work / "cheques.pdf";
  ASSERT_EQ(kmp27::testing::run_tool({kmp27, "init-db", "--db", database, "--demo"}), 0);
  EXPECT_EQ(kmp27::testing::run_tool({kmp27, "run", "--db", database, "--pending", "--destination", "Disco",
                                      "--printer", "PDF", "--output", pdf, "--preview", "print", "--ui",
                                      "console", "--confirm", "all"}),
            0);
  EXPECT_GT(fs::file_size(pdf), 0u);
  std::string help;
  EXPECT_EQ(kmp27::testing::run_tool({kmp27, "desk", "--help"}, &help), 0);
  EXPECT_TRUE(help.starts_with("uso: kmp27 desk")) << help;
}

}  // namespace
