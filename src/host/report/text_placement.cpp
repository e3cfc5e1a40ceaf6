#include "report/text_placement.h"

#include <algorithm>

namespace kmp27::report {
namespace {

// Widths are never negative: adding a half and truncating rounds them, without a library call.
int rounded(double width) {
  return static_cast<int>(width + 0.5);
}

double advance(const FontMetrics& metrics, char byte) {
  return metrics.advance[static_cast<unsigned char>(byte)];
}

// positions[i]: where byte i starts, from the text's start; positions[n]: the text's width.
void running_positions(std::string_view text, const FontMetrics& metrics, std::vector<int>& positions) {
  positions.resize(text.size() + 1);
  double total = 0;
  positions[0] = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    total += advance(metrics, text[i]);
    positions[i + 1] = rounded(total);
  }
}

// The indent is room left free beside the text; it gives way to a text that fits the box only
// without it. A text wider than the box keeps it and is cut.
int start_x(const Rect& box, Justification justification, int indent, int width) {
  if (width <= box.width) indent = std::min(indent, box.width - width);
  switch (justification) {
    case Justification::left:
      return box.x + indent;
    case Justification::right:
      return box.x + box.width - indent - width;
    case Justification::centre:
      return box.x + (box.width - width) / 2;
  }
  return box.x;
}

}  // namespace

int text_width(std::string_view text, const FontMetrics& metrics) {
  double total = 0;
  for (char byte : text) total += advance(metrics, byte);
  return rounded(total);
}

PlacedText place_text(std::string_view text, const FontMetrics& metrics, const Rect& box,
                      Justification justification, int indent, PlacementBuffers& buffers) {
  std::vector<int>& at = buffers.positions;
  running_positions(text, metrics, at);
  const std::size_t n = text.size();
  const int x = start_x(box, justification, indent, at[n]);
  std::size_t first = 0;
  std::size_t end = n;
  while (first < n && x + at[first] < box.x) ++first;
  while (end > first && x + at[end] > box.x + box.width) --end;
  if (first == end) return {};
  const bool recentre = justification == Justification::centre && (first > 0 || end < n);
  const int start = recentre ? start_x(box, justification, indent, at[end] - at[first]) : x + at[first];
  buffers.advances.resize(end - first);
  for (std::size_t i = first; i < end; ++i) buffers.advances[i - first] = at[i + 1] - at[i];
  return {start, text.substr(first, end - first), buffers.advances};
}

}  // namespace kmp27::report
