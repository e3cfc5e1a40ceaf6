// A control's box on the sheet. A size the definition leaves open is the natural one, from the
// control's font:
// - a text: the width of its text;
// - a field: as many characters as its picture shows, each as wide as a "0" for a numeric picture
//   (figures are all that wide, separators narrower) and as the average character of lower-case
//   text for a text picture (FontMetrics::average_width); an indent moves the text inside this
//   width, so a right-indented amount ends that far before the box's edge;
// - the height of both: one line, ascent and descent.
// Every cell of a grid column thus gets the same box, so amounts and centred texts line up. The
// picture has already cut the value to its length, so only a box of fixed width cuts a text.
#pragma once

#include "layout/report_definition.h"
#include "report/report_state.h"

namespace kmp27::report {

// For a band that starts at the top of the body.
layout::Rect control_box(const layout::ReportDefinition& definition, const ReportControl& control);

}  // namespace kmp27::report
