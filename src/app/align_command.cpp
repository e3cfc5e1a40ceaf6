// kmp27 align: the alignment page printed on a printer with its calibration, so the clerk sees where
// that printer puts each field of the check on the stock.
#include <string>

#include "acting_user.h"
#include "alignment_printing.h"
#include "commands.h"
#include "console_lines.h"
#include "database_check.h"
#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "files/standard_output.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "printer/calibration_settings.h"
#include "printer/printer.h"
#include "protected_run_files.h"
#include "qt_start.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  tell_error("kmp27: align: " + reason);
  return 1;
}

}  // namespace

int align_command(const AlignOptions& options) {
  // The database comes first: both the user's right and the printer's offsets are read from it.
  if (std::string reason = open_database(options.db, dk71::lock_timeout()); !reason.empty())
    return fail(reason);
  // Checked before Qt starts, so a user without the right gets no further than this line.
  if (const int code = check_own_right("align", dk71::Right::Calibrate); code != 0) return code;
  std::string error;
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);

  // The print reports an undelivered page through the front end, so one has to be in place before
  // it starts.
  frontend::install(frontend::make_console_front_end({}));
  // Tells the printer service where to find offsets; it must be set before the print asks for this
  // printer's.
  printer::set_calibration_source(printer::stored_calibration);
  const AlignmentPrint print =
      print_alignment_page(options.printer, options.output, database_files(options.db));
  // Taken out before the two failure returns below, so every way out after the print leaves none
  // installed.
  frontend::install(nullptr);
  if (!print.error.empty()) return fail(print.error);
  // No error and no delivery means the user has already been told through the front end, so only
  // the exit code is left to give.
  if (!print.delivered) return 4;
  // The destination is named only when an output was asked for; otherwise the line ends at the
  // printer's name.
  tell_result("kmp27: align: página de alineación impresa en " + text::utf8_from_1252(options.printer) +
                  (!options.output                              ? ""
                   : files::is_standard_output(*options.output) ? ", en la salida estándar"
                                                                : ", en el archivo " + *options.output),
              options.output.value_or(""));
  return 0;
}

}  // namespace kmp27::app
