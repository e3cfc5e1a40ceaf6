// Once per process, for tests that measure or draw: the project's fonts (fontconfig reads its
// file once), then a Qt application on the windows-free platform.
#pragma once

#include <QGuiApplication>
#include <string>

#include "fonts/font_setup.h"

namespace kmp27::testing {

// "" or why the fonts could not be set up. The application lives until the process ends:
// destroyed among the other statics at exit it would outlive parts of Qt it needs.
inline const std::string& start_offscreen_qt() {
  static const std::string error = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string why = fonts::use_project_fonts();
    static int argc = 1;
    static char name[] = "kmp27_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return why;
  }();
  return error;
}

}  // namespace kmp27::testing
