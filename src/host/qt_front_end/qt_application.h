// The Qt application the program draws with: the project's fonts first (fontconfig reads its file
// once), then the application, on the windows-free platform when asked or when there is no display.
// The program holds it without seeing Qt: the windows and the fonts go with it.
#pragma once

#include <memory>
#include <string>

namespace kmp27::qt_front_end {

class QtApplication;
struct QtApplicationEnd {
  void operator()(QtApplication* application) const;
};
using Application = std::unique_ptr<QtApplication, QtApplicationEnd>;

// Called with the reason when the platform cannot start (a display that does not answer): Qt ends
// the process once it returns, so the program ends it first, with its own line and exit code.
using CannotStart = void (*)(const std::string& reason);

// Nothing, with the reason, when the fonts cannot be set up. Qt's own notices (a missing runtime
// folder, say) are not the program's messages: only critical ones reach stderr.
Application start_qt(bool offscreen, CannotStart cannot_start, std::string& error);

// The same with widgets, for the Qt front end's windows, on the platform Qt chooses
// ($QT_QPA_PLATFORM, else the display's), with Qt's own texts in Spanish.
Application start_qt_windows(CannotStart cannot_start, std::string& error);

}  // namespace kmp27::qt_front_end
