#include <cstdio>
#include <memory>

#include "check_run/kmp27.h"
#include "commands.h"
#include "dk71/globals.h"
#include "frontend/console_front_end.h"
#include "frontend/delivery.h"
#include "journal/journal.h"
#include "qt_application.h"
#include "run_setup.h"

namespace kmp27::app {
namespace {

struct FrontEndChoice {
  std::unique_ptr<frontend::FrontEnd> front_end;
  std::string error;
};

// The Qt front end is not built yet: asked for by name it is an error, taken by default (a display
// is there) the console stands in.
FrontEndChoice choose_front_end(const RunOptions& options) {
  if (options.ui == Ui::Qt && options.ui_given)
    return {nullptr, "kmp27: --ui qt: the Qt front end is not available in this build yet; use --ui console"};
  return {frontend::make_console_front_end({.preview = options.preview,
                                            .on_stop = options.on_stop,
                                            .device = options.device,
                                            .cancel_device = options.cancel_device}),
          {}};
}

int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

}  // namespace

int run_command(const RunOptions& options) {
  FrontEndChoice choice = choose_front_end(options);
  if (!choice.front_end) return fail(choice.error);
  if (std::string error = prepare_run(options); !error.empty()) return fail(error);
  frontend::install(std::move(choice.front_end));
  // The report engine measures, and the printer draws, with the project's fonts through Qt.
  std::string error;
  const std::unique_ptr<QGuiApplication> application = start_qt(false, error);
  if (!application) return fail("kmp27: run: " + error);

  KMP27();

  const int response = dk71::GlobalResponse();
  journal::write("end", journal::Object{}.number("response", response));
  journal::close();
  if (response == 2) return 2;
  return frontend::undelivered() ? 4 : 0;
}

}  // namespace kmp27::app
