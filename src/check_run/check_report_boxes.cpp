/*
 * Reads the check's place on the sheet out of the check report's layout and its measured controls.
 * measure_check_report opens the report on blank working fields, takes each control's placed box
 * and closes it again. check_area works from the layout alone, and both check_texts and the stamp
 * for later copies depend on the rectangle it gives.
 */
#include "check_run/check_report_boxes.h"

#include <algorithm>

#include "check_run/report_bindings.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "layout/report_definition.h"
#include "voucher/working_record.h"

namespace kmp27::check_run {

std::string measure_check_report(std::vector<report::PlacedControl>& controls) {
  voucher::WorkingRecord loc;
  voucher::CheckFields check;
  const report::ReportHandle report = report::prepare(
      layout::check_report(), report_references({loc, check, dk71::MBC(), dk71::PRO(), dk71::GLO()}));
  // A report that does not open leaves the caller's controls as they were.
  if (std::string error = report::open(*report); !error.empty()) return error;
  controls = report::placed_controls(*report);
  return report::close(*report);
}

wmf::Rect check_area() {
  const report::ReportDefinition& definition = layout::check_report();
  const report::Control* edge = nullptr;
  for (const report::Control& control : definition.detail.controls)
    if (control.kind == report::Kind::line && (edge == nullptr || control.y < edge->y)) edge = &control;
  // With no line in the detail band there is no edge to measure from, so the area comes back
  // empty.
  if (edge == nullptr) return {};
  const report::Point corner = report::on_sheet(definition, *edge);
  return {corner.x, definition.body.y, corner.x + edge->width.value_or(0), corner.y};
}

std::vector<report::PlacedControl> check_texts(const std::vector<report::PlacedControl>& controls) {
  const int bottom = check_area().bottom;
  std::vector<report::PlacedControl> texts;
  for (const report::PlacedControl& control : controls) {
    const bool shows_text = control.kind == report::Kind::text || control.kind == report::Kind::field;
    const report::Rect& b = control.box;
    if (shows_text && b.y + b.height <= bottom && b.width > 0) texts.push_back(control);
  }
  return texts;
}

wmf::Rect bounds_of(const std::vector<report::PlacedControl>& controls) {
  // The rectangle grows from the first box, not from an empty one, which would pull its left and
  // top to 0: boxes spanning 500 to 900 and 700 to 1200 give 500 to 1200.
  if (controls.empty()) return {};
  const report::Rect& first = controls.front().box;
  wmf::Rect bounds{first.x, first.y, first.x + first.width, first.y + first.height};
  for (const report::PlacedControl& control : controls) {
    const report::Rect& b = control.box;
    bounds = {std::min(bounds.left, b.x), std::min(bounds.top, b.y), std::max(bounds.right, b.x + b.width),
              std::max(bounds.bottom, b.y + b.height)};
  }
  return bounds;
}

player::Stamp later_copies_voided() {
  return {.area = check_area(),
          .text = [](int copy, std::size_t) { return copy > 0 ? "COPIA \u2014 NO NEGOCIABLE" : ""; }};
}

}  // namespace kmp27::check_run
