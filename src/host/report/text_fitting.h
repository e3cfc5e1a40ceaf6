// How a text that is wider than its box is made to fit, for the controls that allow it: its fill
// run gives way first, then its glyphs are condensed, down to the control's floor; past that floor
// it is cut as every other text is (text_placement.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "report/font_metrics.h"
#include "report/report_definition.h"

namespace kmp27::report {

struct FittedText {
  std::string_view text{};  // what is drawn: the shown text, its fill perhaps shortened
  double scale = 1;         // the share of its natural width it is drawn at
  bool whole = true;        // false: it is still wider than its box, and loses bytes to it
};

// How many `fill` characters end `text`.
std::size_t fill_run(std::string_view text, char fill);

// `shown`: the control's text as shown_text() gives it.
FittedText fit_text(const Control& control, std::string_view shown, const FontMetrics& metrics,
                    const Rect& box);

// `metrics` with every advance drawn at `scale`.
FontMetrics condensed(const FontMetrics& metrics, double scale);

// The width a metafile font record asks for to draw the glyphs at `scale` of their natural width.
int condensed_font_width(const FontMetrics& metrics, double scale);

}  // namespace kmp27::report
