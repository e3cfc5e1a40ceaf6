/*
 * Works out how far a printer's offsets may go from where the check report's texts fall, and
 * stores an offset under those limits.
 */
#include "calibration_limits.h"

#include <vector>

#include "check_run/check_report_boxes.h"
#include "layout/report_definition.h"
#include "printer/calibration_settings.h"

namespace kmp27::app {

std::optional<printer::CalibrationLimits> calibration_limits(std::string& error) {
  std::vector<report::PlacedControl> controls;
  if (error = check_run::measure_check_report(controls); !error.empty()) return std::nullopt;
  // One rectangle around all the check's texts is enough: if it stays inside the paper's limits,
  // so does each text.
  const wmf::Rect texts = check_run::bounds_of(check_run::check_texts(controls));
  const report::ReportDefinition& definition = layout::check_report();
  return printer::limits_keeping_inside(texts.left, texts.top, texts.right, texts.bottom,
                                        definition.paper_width, definition.paper_height);
}

std::string keep_calibration(std::string_view printer, const printer::Calibration& calibration) {
  std::string error;
  const std::optional<printer::CalibrationLimits> limits = calibration_limits(error);
  // Nothing is stored when the report cannot be measured, as there would be no limits to hold the
  // offsets to.
  if (!limits) return error;
  return printer::store_calibration(printer, calibration, *limits);
}

}  // namespace kmp27::app
