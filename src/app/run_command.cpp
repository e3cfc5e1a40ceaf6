#include <memory>
#include <optional>
#include <vector>

#include "check_run/run.h"
#include "commands.h"
#include "console_lines.h"
#include "environment.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "frontend/run_summary.h"
#include "journal/journal.h"
#include "printer/calibration.h"
#include "printer/calibration_settings.h"
#include "qt_start.h"
#include "qt_windows.h"
#include "run_setup.h"
#include "signal_ending.h"

namespace kmp27::app {
namespace {

int fail(const std::string& line) {
  tell_error(line);
  return 1;
}

// The Qt windows are answered by the person in front of them, never by the command line.
std::string console_answer_given(const RunOptions& options) {
  if (options.preview) return "--preview";
  if (options.on_stop) return "--on-stop";
  if (options.cancel_device) return "--cancel-device";
  if (options.confirm) return "--confirm";
  if (options.confirm_earlier) return "--confirm-earlier";
  return {};
}

std::string qt_front_end_refusal(const RunOptions& options) {
  if (const std::string given = console_answer_given(options); !given.empty())
    return "kmp27: " + given +
           " responde a la interfaz de consola; las ventanas de Qt se responden en la pantalla (use --ui "
           "console)";
  if (!windows_possible()) return "kmp27: --ui qt: no hay pantalla (no están DISPLAY ni WAYLAND_DISPLAY)";
  return {};
}

}  // namespace

int run_command(const RunOptions& options) {
  // Before any thread starts, so that every one of them leaves the signals to the ending thread.
  end_on_signals();
  const bool windows = options.ui == Ui::Qt;
  if (windows)
    if (const std::string refusal = qt_front_end_refusal(options); !refusal.empty()) return fail(refusal);
  std::vector<std::string> left_out;
  frontend::RunRequest request;
  if (std::string error = prepare_run(options, request, left_out); !error.empty()) return fail(error);
  // The report engine measures, and the printer draws, with the project's fonts through Qt; only
  // the Qt front end needs the display.
  std::string error;
  const qt_front_end::Application application = windows ? start_windows(error) : start_drawing(error);
  if (!application) return fail("kmp27: run: " + error);
  if (windows) {
    install_qt_windows(options);
  } else {
    frontend::install(frontend::make_console_front_end({.preview = options.preview,
                                                        .on_stop = options.on_stop,
                                                        .device = options.device,
                                                        .cancel_device = options.cancel_device,
                                                        .confirm = options.confirm,
                                                        .confirm_earlier = options.confirm_earlier}));
  }
  printer::set_calibration_source(printer::stored_calibration);
  for (const std::string& message : left_out) frontend::message_box(message, "Imprimir");

  request.front_end = &frontend::current();
  const check_run::RunOutcome outcome = check_run::run(request);

  journal::write("end", journal::Object{}.number("response", outcome.response));
  journal::close();
  // Its windows go with the application.
  frontend::install(nullptr);
  if (outcome.exit_code == 1) return fail("kmp27: run: " + outcome.refusal);
  if (outcome.response == 2) tell_error("kmp27: run: " + outcome.refusal);
  // Said here whatever front end showed it: the Qt windows leave nothing on stderr.
  if (outcome.exit_code == 4) tell_error("kmp27: run: " + outcome.undelivered_reason);
  if (const std::optional<frontend::RunSummary>& summary = outcome.summary) {
    if (!summary->given_back.empty())
      tell_error("kmp27: run: CHEQUES NO ENTREGADOS, NÚMEROS DEVUELTOS: " + summary->given_back);
    if (!summary->left_unused.empty())
      tell_error("kmp27: run: CHEQUES NO ENTREGADOS, QUEDAN SIN USAR: " + summary->left_unused);
    tell_error("kmp27: run: " + frontend::summary_line(*summary));
  }
  return outcome.exit_code;
}

}  // namespace kmp27::app
