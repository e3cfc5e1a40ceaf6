/*
 * Finds a control by binary search and adds up nested offsets into a place on the sheet.
 */
#include "report/report_definition.h"

#include <algorithm>

namespace kmp27::report {

// The result points into the definition's own vector and dangles once that vector reallocates.
const Control* find_control(const ReportDefinition& report, int number) {
  const auto& controls = report.detail.controls;
  const auto it = std::ranges::lower_bound(controls, number, {}, &Control::number);
  return it != controls.end() && it->number == number ? &*it : nullptr;
}

Point on_sheet(const ReportDefinition& report, const Control& control) {
  return {report.body.x + report.detail.box.x + control.x, report.body.y + report.detail.box.y + control.y};
}

}  // namespace kmp27::report
