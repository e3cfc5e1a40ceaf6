// Qt for the program's commands: the application started with the project's fonts, and the
// program's end when Qt's platform cannot start.
#pragma once

#include <string>

#include "qt_front_end/qt_application.h"

namespace kmp27::app {

// For drawing alone: never on a display.
qt_front_end::Application start_drawing(std::string& error);
// For the Qt front end's windows.
qt_front_end::Application start_windows(std::string& error);

}  // namespace kmp27::app
