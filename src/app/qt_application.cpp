#include "qt_application.h"

#include <cstdlib>

#include "fonts/font_setup.h"

namespace kmp27::app {
namespace {

void quiet_qt_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

}  // namespace

std::unique_ptr<QGuiApplication> start_qt(bool offscreen, std::string& error) {
  error = fonts::use_project_fonts();
  if (!error.empty()) return nullptr;
  qInstallMessageHandler(quiet_qt_notices);
  // QGuiApplication keeps references to its arguments for its whole life.
  static char name[] = "kmp27", platform[] = "-platform", offscreen_platform[] = "offscreen";
  static char* argv[] = {name, platform, offscreen_platform, nullptr};
  static int argc = 0;
  const bool no_display = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  argc = offscreen || no_display ? 3 : 1;
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace kmp27::app
