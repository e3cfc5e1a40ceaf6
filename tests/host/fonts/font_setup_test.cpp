/*
 * Checks how FONTCONFIG_FILE is settled: a value the user set stays, and an unset or empty one
 * becomes the project's own file. The variable belongs to the whole process, so each test of
 * use_project_fonts puts it in a known state first.
 */
#include "fonts/font_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using kmp27::fonts::project_fonts_file;
using kmp27::fonts::use_project_fonts;

std::string fontconfig_file() {
  const char* value = std::getenv("FONTCONFIG_FILE");
  return value == nullptr ? "(unset)" : value;
}

TEST(ProjectFontsFile, IsTheSourceTreesFileForAProgramInTheBuildTree) {
  EXPECT_EQ(project_fonts_file(), KMP27_SOURCE_DIR "/fonts/kmp27-fonts.conf");
}

TEST(UseProjectFonts, KeepsTheFileTheUserChose) {
  setenv("FONTCONFIG_FILE", "/home/someone/fonts.conf", 1);
  EXPECT_EQ(use_project_fonts(), "");
  EXPECT_EQ(fontconfig_file(), "/home/someone/fonts.conf");
}

TEST(UseProjectFonts, SetsTheProjectFileWhenNoneIsChosen) {
  // An empty value counts as no choice, just like a missing variable.
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "FONTCONFIG_FILE empty" : "FONTCONFIG_FILE unset");
    if (empty) {
      setenv("FONTCONFIG_FILE", "", 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
    EXPECT_EQ(use_project_fonts(), "");
    EXPECT_EQ(fontconfig_file(), project_fonts_file());
  }
}

}  // namespace
