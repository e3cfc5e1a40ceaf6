#include "qt_application.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fonts/font_setup.h"

namespace kmp27::app {
namespace {

// While the application is being made, a platform that cannot start (a display that does not
// answer) says why in a notice and then aborts: the program ends with that reason in one line.
bool starting = false;
std::string first_start_notice;

void quiet_qt_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (starting && type == QtFatalMsg) {
    const std::string reason = first_start_notice.empty()
                                   ? message.section(QLatin1Char('\n'), 0, 0).toStdString()
                                   : first_start_notice;
    std::fprintf(stderr, "kmp27: --ui qt: the windows cannot start: %s\n", reason.c_str());
    std::fflush(nullptr);
    ::_exit(1);
  }
  if (starting && first_start_notice.empty() && type != QtDebugMsg)
    first_start_notice = message.toStdString();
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
  starting = true;
  auto application = std::make_unique<Application>(argc, argv);
  starting = false;
  return application;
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
