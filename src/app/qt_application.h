// The Qt application the program draws with: the project's fonts first (fontconfig reads its file
// once), then the application, on the windows-free platform when asked or when there is no display.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <memory>
#include <string>

namespace kmp27::app {

// Nothing, with the reason, when the fonts cannot be set up. Qt's own notices (a missing runtime
// folder, say) are not the program's messages: only critical ones reach stderr.
std::unique_ptr<QGuiApplication> start_qt(bool offscreen, std::string& error);

// The same with widgets, for the Qt front end's windows, on the platform Qt chooses
// ($QT_QPA_PLATFORM, else the display's).
std::unique_ptr<QApplication> start_qt_windows(std::string& error);

}  // namespace kmp27::app
