// kmp27 calibrate: a printer's offsets stored in the database, or shown.
#include <string>

#include "acting_user.h"
#include "calibration_limits.h"
#include "commands.h"
#include "console_lines.h"
#include "database_check.h"
#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "printer/calibration_settings.h"
#include "qt_start.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  tell_error("kmp27: calibrate: " + reason);
  return 1;
}

}  // namespace

int calibrate_command(const CalibrateOptions& options) {
  if (std::string reason = open_database(options.db, dk71::lock_timeout()); !reason.empty())
    return fail(reason);
  if (const int code = check_own_right("calibrate", dk71::Right::Calibrate); code != 0) return code;
  const std::string printer = text::utf8_from_1252(options.printer);
  std::string error;
  // The limits come from the check report as the engine measures it, with the project's fonts.
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);
  if (!options.show)
    if (const std::string refusal = keep_calibration(options.printer, {*options.dx, *options.dy});
        !refusal.empty())
      return fail(printer + ": " + refusal);
  const std::optional<printer::Calibration> stored = printer::stored_calibration(options.printer, error);
  if (!stored) return fail(printer + ": " + error);
  tell_result("kmp27: calibrate: " + printer + ": dx " + std::to_string(stored->dx) + ", dy " +
              std::to_string(stored->dy) + " (milésimas de pulgada)");
  return 0;
}

}  // namespace kmp27::app
