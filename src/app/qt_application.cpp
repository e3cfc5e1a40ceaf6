#include "qt_application.h"

#include <cstdlib>

#include "fonts/font_setup.h"

namespace kmp27::app {
namespace {

void quiet_qt_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

// The application keeps references to its arguments for its whole life.
char name[] = "kmp27", platform[] = "-platform", offscreen_platform[] = "offscreen";
char* argv[] = {name, platform, offscreen_platform, nullptr};
int argc = 0;

template <typename Application>
std::unique_ptr<Application> start(int arguments, std::string& error) {
  error = fonts::use_project_fonts();
  if (!error.empty()) return nullptr;
  qInstallMessageHandler(quiet_qt_notices);
  argc = arguments;
  return std::make_unique<Application>(argc, argv);
}

}  // namespace

std::unique_ptr<QGuiApplication> start_qt(bool offscreen, std::string& error) {
  const bool no_display = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  return start<QGuiApplication>(offscreen || no_display ? 3 : 1, error);
}

std::unique_ptr<QApplication> start_qt_windows(std::string& error) {
  return start<QApplication>(1, error);
}

}  // namespace kmp27::app
