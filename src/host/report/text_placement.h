// Where a text stands in its box and which of its bytes are drawn: justification with indent,
// the advances rounded from the running total (so no error builds up along the text), and, where
// the box cuts, the bytes that would cross its left or right edge dropped, never left to a
// reader's clipping.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "layout/justification.h"
#include "layout/report_definition.h"
#include "report/font_metrics.h"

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

// Whether the box's left and right edges cut the text, or it is shown whole past them.
enum class Edges { cut, open };

// Left: starts `indent` right of the box's left edge. Right: ends `indent` left of its right edge.
// Centre: in the middle of the box (the indent is not used); an odd unit of room goes to the right.
PlacedText place_text(std::string_view text, const FontMetrics& metrics, const layout::Rect& box,
                      layout::Justification justification, int indent, Edges edges,
                      PlacementBuffers& buffers);

}  // namespace kmp27::report
