#include "report/text_fitting.h"

#include <algorithm>
#include <cmath>

#include "report/text_placement.h"

namespace kmp27::report {

std::size_t fill_run(std::string_view text, char fill) {
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == fill) ++run;
  return run;
}

FittedText fit_text(const Control& control, std::string_view shown, const FontMetrics& metrics,
                    const Rect& box) {
  int width = text_width(shown, metrics);
  if (width <= box.width) return {shown};
  if (control.fill != 0) {
    const auto keep = static_cast<std::size_t>(std::max(control.fill_keep, 0));
    for (std::size_t run = fill_run(shown, control.fill); run > keep && width > box.width; --run) {
      shown.remove_suffix(1);
      // With none of its fill left, the blanks before it go too.
      while (run == 1 && !shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
      width = text_width(shown, metrics);
    }
    if (width <= box.width) return {shown};
  }
  // Half a unit short of the box, so that the advances, rounded from their running total, end
  // inside it.
  const double scale = (box.width - 0.5) / width;
  if (control.condense_to > 0 && scale >= control.condense_to) return {shown, scale};
  return {shown, 1, false};
}

FontMetrics condensed(const FontMetrics& metrics, double scale) {
  FontMetrics out = metrics;
  for (double& advance : out.advance) advance *= scale;
  out.digit_width *= scale;
  out.average_width *= scale;
  out.face_average_width *= scale;
  return out;
}

int condensed_font_width(const FontMetrics& metrics, double scale) {
  return std::max(1, static_cast<int>(std::lround(scale * metrics.face_average_width)));
}

}  // namespace kmp27::report
