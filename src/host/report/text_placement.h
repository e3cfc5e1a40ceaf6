// Where a text stands in its box and which of its bytes are drawn: justification with indent,
// the advances rounded from the running total (so no error builds up along the text), and the
// bytes that would cross the box's left or right edge dropped, never left to a reader's clipping:
// no text is drawn past its box, whatever stands beside it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "report/font_metrics.h"
#include "report/justification.h"
#include "report/report_definition.h"

namespace kmp27::report {

struct PlacedText {
  int x = 0;                // where the first drawn byte starts
  std::string_view text{};  // the bytes that fit; empty when none does
  std::span<const int> dx{};
};

// Scratch space reused from text to text; the placed text's dx points into it.
struct PlacementBuffers {
  std::vector<int> positions;
  std::vector<int> advances;
};

// The width of `text`, rounded.
int text_width(std::string_view text, const FontMetrics& metrics);

// Left: starts `indent` right of the box's left edge, and loses the bytes past its right edge.
// Right: ends `indent` left of its right edge, and loses the bytes before its left edge. A text
// that fits the box but not beside the indent takes as much of the indent as it needs. Centre:
// in the middle of the box (the indent is not used), an odd unit of room to the right; a text
// wider than the box loses the bytes past either edge, and what is left stands in the middle, so
// the centred texts of a column keep one middle.
PlacedText place_text(std::string_view text, const FontMetrics& metrics, const Rect& box,
                      Justification justification, int indent, PlacementBuffers& buffers);

}  // namespace kmp27::report
