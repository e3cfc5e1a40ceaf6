#include "qt_front_end/qt_application.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "fonts/font_setup.h"
#include "qt_front_end/qt_translations.h"

namespace kmp27::qt_front_end {

class QtApplication {
 public:
  std::unique_ptr<QGuiApplication> qt;
};

void QtApplicationEnd::operator()(QtApplication* application) const {
  delete application;
}

namespace {

// While the application is being made, a platform that cannot start says why in a notice and
// then aborts: the program is told the first notice, or else the fatal one's first line.
CannotStart starting = nullptr;
std::string first_start_notice;

void quiet_qt_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (starting != nullptr && type == QtFatalMsg)
    starting(first_start_notice.empty() ? message.section(QLatin1Char('\n'), 0, 0).toStdString()
                                        : first_start_notice);
  if (starting != nullptr && first_start_notice.empty() && type != QtDebugMsg)
    first_start_notice = message.toStdString();
  if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

// The application keeps references to its arguments for its whole life.
char name[] = "kmp27", platform[] = "-platform", offscreen_platform[] = "offscreen";
char* argv[] = {name, platform, offscreen_platform, nullptr};
int argc = 0;

template <typename Qt>
Application start(int arguments, CannotStart cannot_start, std::string& error) {
  error = fonts::use_project_fonts();
  if (!error.empty()) return nullptr;
  qInstallMessageHandler(quiet_qt_notices);
  argc = arguments;
  starting = cannot_start;
  Application application(new QtApplication{std::make_unique<Qt>(argc, argv)});
  starting = nullptr;
  return application;
}

}  // namespace

Application start_qt(bool offscreen, CannotStart cannot_start, std::string& error) {
  const bool no_display = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  return start<QGuiApplication>(offscreen || no_display ? 3 : 1, cannot_start, error);
}

Application start_qt_windows(CannotStart cannot_start, std::string& error) {
  Application application = start<QApplication>(1, cannot_start, error);
  if (application) install_qt_translations(*application->qt);
  return application;
}

}  // namespace kmp27::qt_front_end
