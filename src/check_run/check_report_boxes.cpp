/*
 * Opens the check report on blank local records and the process globals, reads where its controls
 * were placed, and closes it again without printing a record.
 */
#include "check_run/check_report_boxes.h"

#include "check_run/report_bindings.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "layout/report_definition.h"
#include "voucher/working_record.h"

namespace kmp27::check_run {

std::string measure_check_report(std::vector<report::PlacedControl>& controls) {
  voucher::WorkingRecord loc;
  voucher::CheckFields check;
  // The report refers to loc and check, so both are declared first and outlive it.
  const report::ReportHandle report = report::prepare(
      layout::check_report(), report_references({loc, check, dk71::MBC(), dk71::PRO(), dk71::GLO()}));
  if (std::string error = report::open(*report); !error.empty()) return error;
  controls = report::placed_controls(*report);
  return report::close(*report);
}

}  // namespace kmp27::check_run
