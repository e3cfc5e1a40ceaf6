// A control's box on the sheet. A size the definition leaves open is the natural one, from the
// control's font:
// - a text: the width of its text;
// - a field with a text picture of n characters: n + 1 picture characters. A picture character
//   is what the definition gives for the face (its Garamond's 5/12 em: its grid's fixed boxes
//   are natural ones), so every line of a grid column gets one width and the centred cost
//   centres one middle, whatever face stands for Garamond; in another face, the face's average
//   character (FontMetrics::average_width);
// - a field with a numeric picture of n positions: n figures, each as wide as a "0" (separators
//   are narrower), so an amount never loses a figure to its box; an indent moves the figures
//   inside this width, so a right-indented amount ends that far before the box's edge;
// - the height of both: one Windows text cell, ascent and descent.
// Every text is cut to its box (text_placement.h).
#pragma once

#include <string_view>

#include "picture/picture.h"
#include "report/font_metrics.h"
#include "report/report_definition.h"
#include "report/report_state.h"

namespace kmp27::report {

// The natural width of a field shown through `picture` in `face` (Windows-1252, as the control
// names it), measured by `metrics`.
int natural_field_width(const ReportDefinition& definition, const picture::Picture& picture,
                        std::string_view face, const FontMetrics& metrics);

// For a band that starts at the top of the body.
Rect control_box(const ReportDefinition& definition, const ReportControl& control);

}  // namespace kmp27::report
