/*
 * Turns one control into records on the page image. draw_control moves the control's stored box
 * down to the band and picks the drawing by kind; a text or field passes through shown_text and
 * place_text before anything is written, so one with nothing left to show leaves the page
 * untouched. Failure comes back as false with the reason in error. Report's shown buffer is reused
 * from one text to the next.
 */
#include "report/control_drawing.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace kmp27::report {
namespace {

constexpr wmf::Pen kLinePen{wmf::kPenSolid, 1, wmf::kBlack};
constexpr wmf::Pen kNoPen{wmf::kPenNull, 0, wmf::kBlack};
constexpr wmf::Brush kWhiteBrush{wmf::kBrushSolid, wmf::kWhite};

std::string formatted_value(const ReportControl& control) {
  const picture::Picture& picture = *control.picture;
  // The variable is read at this moment, so a value changed since the last band shows its new
  // state. The control must have both a picture and a reference, which prepare sees to for each
  // field.
  return std::visit(
      [&](const auto& reference) {
        if constexpr (std::is_same_v<std::decay_t<decltype(reference)>, TextRef>) {
          return picture::format_text(picture, reference.view());
        } else {
          return picture::format_number(picture, *reference);
        }
      },
      *control.reference);
}

Rect moved(Rect box, int down) {
  box.y += down;
  return box;
}

bool draw_text_control(Report& report, const ReportControl& control, const Rect& box, std::string& error) {
  const std::string_view shown = shown_text(control, report.shown);
  if (shown.empty()) return true;
  const Control& c = *control.control;
  const FontMetrics& metrics = *control.font.metrics;
  const PlacedText placed = place_text(shown, metrics, box, c.justification, c.indent, report.placement);
  if (placed.text.empty()) return true;
  // The white rectangle covers the whole box, not just the text, and must come first or it would
  // hide the text.
  if (c.background == Background::opaque &&
      !wmf::draw_rectangle(report.page, kNoPen, kWhiteBrush,
                           {box.x, box.y, box.x + box.width, box.y + box.height}, error)) {
    return false;
  }
  // The run is placed by its baseline: a box at y 200 with an ascent of 148.6 gives 200 + 149 =
  // 349.
  const wmf::TextRun run{.at = {placed.x, box.y + static_cast<int>(std::lround(metrics.ascent))},
                         .text = placed.text,
                         .dx = placed.dx};
  return wmf::draw_text(report.page, control.font.font, control.font.color, run, error);
}

}  // namespace

// The returned view points into buffer, so it holds only until buffer is changed or destroyed.
std::string_view shown_text(const ReportControl& control, std::string& buffer) {
  buffer = control.picture ? formatted_value(control) : control.text;
  std::ranges::replace_if(
      buffer, [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  std::string_view shown = buffer;
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  if (control.picture && control.picture->kind == picture::Picture::Kind::number) {
    while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  }
  return shown;
}

bool draw_control(Report& report, const ReportControl& control, int band_top, std::string& error) {
  const Rect box = moved(control.box, band_top);
  switch (control.control->kind) {
    case Kind::text:
    case Kind::field:
      return draw_text_control(report, control, box, error);
    case Kind::line:
      // For a line, width and height are the offsets from its start to its end: a height of 0
      // draws it horizontal.
      return wmf::draw_line(report.page, kLinePen, {box.x, box.y}, {box.x + box.width, box.y + box.height},
                            error);
    case Kind::image:
      // An error met while encoding the logo was kept by set_control_text and stops the drawing
      // here. Having no logo is not an error: the image is left out.
      if (!report.logo_error.empty()) {
        error = report.logo_error;
        return false;
      }
      return !report.logo ||
             wmf::draw_bitmap(report.page, {box.x, box.y, box.width, box.height}, *report.logo, error);
  }
  return true;
}

}  // namespace kmp27::report
