// kmp27 align: the alignment page printed on a printer with its calibration, so the clerk sees where
// that printer puts each field of the check on the stock.
#include <cstdio>
#include <string>

#include "alignment_printing.h"
#include "calibration_settings.h"
#include "commands.h"
#include "dk71/backend.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "printer/printer.h"
#include "qt_start.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "kmp27: align: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int align_command(const AlignOptions& options) {
  dk71::set_database(options.db);
  std::vector<std::string> missing;
  if (const dk71::DbError status = dk71::missing_tables(missing); !status.ok())
    return fail(dk71::shown_database(options.db) + ": " + status.message);
  if (!missing.empty()) return fail(dk71::shown_database(options.db) + ": schema missing; run kmp27 init-db");
  std::string error;
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);

  frontend::install(frontend::make_console_front_end({}));
  printer::set_calibration_source(stored_calibration);
  const AlignmentPrint print = print_alignment_page(options.printer, options.output, options.db);
  frontend::install(nullptr);
  if (!print.error.empty()) return fail(print.error);
  if (!print.delivered) return 4;
  std::printf("kmp27: align: the alignment page printed on %s%s\n",
              text::utf8_from_1252(options.printer).c_str(),
              options.output ? (" into " + *options.output).c_str() : "");
  return 0;
}

}  // namespace kmp27::app
