// Draws one control of the detail band onto a page image: a text or a field's value placed in its
// box (an opaque box filled white first), a line, or the logo stretched into its box. A control
// that shows nothing writes no record.
#pragma once

#include <string>
#include <string_view>

#include "report/report_state.h"
#include "wmf/wmf_writer.h"

namespace kmp27::report {

// What a text or field shows now, in `buffer`: a field's value through its picture. Bytes below 32
// become blanks; trailing blanks go, and for a numeric picture the leading blanks of its
// right-aligned form too, the box's justification placing the figures. A field with a fill shows at
// least its text up to the fill's kept characters, however short its picture.
std::string_view shown_text(const ReportControl& control, std::string& buffer);

// Whether a text or field shows its whole text in its box, condensed no further than its floor and
// with no more of its fill given way than it allows.
bool shows_whole(Report& report, const ReportControl& control);

// `band_top`: how far below the top of the body the band starts.
[[nodiscard]] bool draw_control(Report& report, const ReportControl& control, int band_top,
                                std::string& error);

}  // namespace kmp27::report
