#include <cstdio>
#include <memory>

#include "commands.h"
#include "frontend/console_front_end.h"
#include "journal/journal.h"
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
  // The check run itself arrives in a later build: this is where KMP27 is called and its
  // GlobalResponse turned into the exit code.
  journal::close();
  return fail("kmp27: run: the check run is not available in this build yet");
}

}  // namespace kmp27::app
