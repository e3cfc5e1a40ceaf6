/*
 * Turns one report control into records on the page image. A field's value passes through its
 * picture in shown_text, is fitted to the box by fit_text, gets its position from place_text and
 * is then written. shows_whole takes the same first steps without drawing, to tell whether the
 * text fits. Both work in report.shown, so a view returned by shown_text is good only until the
 * next call that fills that buffer.
 */
#include "report/control_drawing.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "report/text_fitting.h"
#include "text/text_field.h"

namespace kmp27::report {
namespace {

constexpr wmf::Pen kLinePen{wmf::kPenSolid, 1, wmf::kBlack};
constexpr wmf::Pen kNoPen{wmf::kPenNull, 0, wmf::kBlack};
constexpr wmf::Brush kWhiteBrush{wmf::kBrushSolid, wmf::kWhite};

// A value that ends in its fill, up to the end of the fill's first `keep` characters: the text
// before the fill whole, the blanks before the fill, then the fill. Empty for any other value.
std::string_view through_kept_fill(std::string_view value, char fill, int keep) {
  value = text::trim_right(value);
  const std::size_t run = fill_run(value, fill);
  if (run == 0) return {};
  // For "CIEN****" with fill '*' and keep 2 the length is 8 - 4 + 2 = 6, giving "CIEN**". A keep
  // larger than the run takes the whole run, and a negative one counts as 0.
  return value.substr(0, value.size() - run + std::min(run, static_cast<std::size_t>(std::max(keep, 0))));
}

// Needs a control with a picture, which shown_text checks first. The type held by the reference
// decides between text and number formatting.
std::string formatted_value(const ReportControl& control) {
  const picture::Picture& picture = *control.picture;
  const Control& c = *control.control;
  return std::visit(
      [&](const auto& reference) {
        if constexpr (std::is_same_v<std::decay_t<decltype(reference)>, TextRef>) {
          std::string cut = picture::format_text(picture, reference.view());
          if (c.fill == 0) return cut;
          const std::string_view kept = through_kept_fill(reference.view(), c.fill, c.fill_keep);
          // The longer one wins: if the picture cuts to 5 characters and the kept text has 6, the
          // kept text is shown.
          return kept.size() > cut.size() ? std::string(kept) : cut;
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
  const FittedText fitted = fit_text(c, shown, *control.font.metrics, box);
  // Only a condensed text needs metrics of its own: every other one is drawn as measured.
  const bool condense = fitted.scale != 1;
  // Lives until the function ends because metrics may refer to it.
  const FontMetrics narrow = condense ? condensed(*control.font.metrics, fitted.scale) : FontMetrics{};
  const FontMetrics& metrics = condense ? narrow : *control.font.metrics;
  const PlacedText placed =
      place_text(fitted.text, metrics, box, c.justification, c.indent, report.placement);
  if (placed.text.empty()) return true;
  // The white box goes down before the text, which it would otherwise cover. It has no outline,
  // and a text that came out empty has already returned without one.
  if (c.background == Background::opaque &&
      !wmf::draw_rectangle(report.page, kNoPen, kWhiteBrush,
                           {box.x, box.y, box.x + box.width, box.y + box.height}, error)) {
    return false;
  }
  // The run is positioned by its baseline: a box top of 100 and an ascent of 35.6 give 136.
  const wmf::TextRun run{.at = {placed.x, box.y + static_cast<int>(std::lround(metrics.ascent))},
                         .text = placed.text,
                         .dx = placed.dx};
  if (!condense) return wmf::draw_text(report.page, control.font.font, control.font.color, run, error);
  wmf::Font font = control.font.font;
  // The width is worked out from the uncondensed metrics, since the scale is still to be applied
  // to them.
  font.width = condensed_font_width(*control.font.metrics, fitted.scale);
  return wmf::draw_text(report.page, font, control.font.color, run, error);
}

}  // namespace

std::string_view shown_text(const ReportControl& control, std::string& buffer) {
  buffer = control.picture ? formatted_value(control) : control.text;
  // The cast matters: where char is signed, bytes from 128 up are negative and accented letters
  // would be blanked too.
  std::ranges::replace_if(
      buffer, [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  std::string_view shown = buffer;
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  if (control.picture && control.picture->kind == picture::Picture::Kind::number) {
    while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  }
  return shown;
}

bool shows_whole(Report& report, const ReportControl& control) {
  const Control& c = *control.control;
  // Lines and images answer false, as does a font without metrics.
  if ((c.kind != Kind::text && c.kind != Kind::field) || control.font.metrics == nullptr) return false;
  const std::string_view shown = shown_text(control, report.shown);
  return fit_text(c, shown, *control.font.metrics, control.box).whole;
}

bool draw_control(Report& report, const ReportControl& control, int band_top, std::string& error) {
  // The control's box is relative to its band; the shifted copy leaves it unchanged for the next
  // band.
  const Rect box = moved(control.box, band_top);
  switch (control.control->kind) {
    case Kind::text:
    case Kind::field:
      return draw_text_control(report, control, box, error);
    case Kind::line:
      // The box's size is the line's extent, so a height of 0 draws it horizontal and a width of 0
      // vertical.
      return wmf::draw_line(report.page, kLinePen, {box.x, box.y}, {box.x + box.width, box.y + box.height},
                            error);
    case Kind::image:
      // A stored logo error is reported when an image control is drawn. With neither an error nor
      // a logo, the control draws nothing and succeeds.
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
