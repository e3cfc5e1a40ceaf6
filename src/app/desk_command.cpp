// kmp27 desk: the treasury desk, the suite's window around the check run. It starts as a run does
// (the database and its schema, the company, the Qt front end, the KMP27 permission) before any
// window of its own opens; a set-up error or a refusal is told in a message box and on stderr.

#include "acting_user.h"
#include "commands.h"
#include "console_lines.h"
#include "db/connection.h"
#include "desk/database_question.h"
#include "desk/desk.h"
#include "desk/failure_box.h"
#include "desk_actions.h"
#include "dk71/database.h"
#include "environment.h"
#include "frontend/front_end.h"
#include "printer/calibration.h"
#include "printer/calibration_settings.h"
#include "qt_start.h"
#include "qt_windows.h"
#include "run_setup.h"
#include "signal_ending.h"
#include "text/cp1252.h"
#include "user_settings.h"
#include "wqn55/wqn55.h"

namespace kmp27::app {
namespace {

// A desk opened from a menu has no terminal: the reason is shown too, as the desk's own failure.
int refuse(int code, const std::string& line, const std::string& shown, const char* caption) {
  tell_error(line);
  desk::tell_failure(shown, caption);
  return code;
}

// The database set, or the one the clerk gives when it cannot be opened (none set included), which
// the settings file then remembers; false when the clerk cancels, the line told.
bool open_asking(RunOptions& run, const std::string& settings_file) {
  bool asked = false;
  for (std::string error = open_run_database(run); !error.empty(); error = open_run_database(run)) {
    const std::optional<std::string> answer =
        desk::ask_for_database("No se puede abrir la base de datos.\n" + text::terminal_text(error));
    if (!answer) {
      tell_error(error);
      return false;
    }
    run.db = *answer;
    asked = true;
  }
  if (asked)
    if (std::string error = remember_setting(settings_file, "db", run.db); !error.empty()) {
      const std::string line = "kmp27: desk: no se recordará la base de datos: " + error;
      tell_error(line);
      desk::tell_failure("No se recordará la base de datos.\n" + line, "Cheques");
    }
  return true;
}

// A clerk who may not print may still void, spoil, reissue, confirm or calibrate in the desk.
bool holds_desk_right(const RunOptions& run) {
  for (const dk71::Right right : dk71::all_rights()) {
    if (right == dk71::Right::Print || right == dk71::Right::Administer) continue;
    bool granted = false;
    if (dk71::has_permission(run.user, run.app, dk71::process_code(right), granted).ok() && granted)
      return true;
  }
  return false;
}

int open_desk(RunOptions& run, const std::string& settings_file) {
  if (!open_asking(run, settings_file)) return 1;
  std::string company;
  if (std::string error = run_company(run, company); !error.empty())
    return refuse(1, error, "No se sabe la compañía.\n" + error, "Cheques");
  run.company = company;
  if (std::string refusal = settle_acting_user("desk", run.user_named, run.app, run.user); !refusal.empty())
    return refuse(1, refusal, refusal, "Permisos");
  run.user_name = run.user;
  if (const wqn55::Permission permission = wqn55::check_permission(run.user, run.app, "KMP27");
      !permission.granted && !holds_desk_right(run)) {
    const std::string line = "kmp27: desk: " + permission.refusal;
    // A database error has been told already, in its own message box.
    if (permission.told) {
      tell_error(line);
      return 2;
    }
    return refuse(2, line,
                  "El usuario " + text::utf8_from_1252(run.user) +
                      " no tiene permiso para el proceso KMP27 de la "
                      "aplicación " +
                      text::utf8_from_1252(run.app) + ".",
                  "Permisos");
  }
  return desk::run_desk(desk_setup(run, company), desk_actions(run));
}

}  // namespace

int desk_command(const DeskOptions& options) {
  // Before any thread starts, so that every one of them leaves the signals to the ending thread.
  end_on_signals();
  if (!windows_possible()) {
    tell_error("kmp27: desk: no hay pantalla (no están DISPLAY ni WAYLAND_DISPLAY)");
    return 1;
  }
  RunOptions run;
  run.db = options.db;
  run.user = options.user;
  run.user_named = options.user_named;
  run.app = options.app;
  run.company = options.company;
  run.user_name = options.user;
  run.device.printer = options.printer;
  run.ui = Ui::Qt;
  std::string error;
  const qt_front_end::Application application = start_windows(error);
  if (!application) {
    tell_error("kmp27: desk: " + error);
    return 1;
  }
  install_qt_windows(run);
  printer::set_calibration_source(printer::stored_calibration);
  const int code = open_desk(run, options.settings_file);
  // Its windows go with the application.
  frontend::install(nullptr);
  return code;
}

}  // namespace kmp27::app
