// Where the check report puts the check: the boxes of its controls when nothing is filled in yet,
// which the alignment page outlines, and the check's part of the sheet.
#pragma once

#include <string>
#include <vector>

#include "player/stamp.h"
#include "report/report.h"
#include "wmf/wmf_types.h"

namespace kmp27::check_run {

// The boxes of the check report's controls with blank variables; "" or the reason. Needs a
// QGuiApplication.
std::string measure_check_report(std::vector<report::PlacedControl>& controls);

// The check's rectangle on the sheet as the layout draws it: from the body's top to the layout's
// first line, which the stock's perforation follows, and as wide as that line.
wmf::Rect check_area();

// Of the measured controls, the texts and fields of the check (above its edge) that have a box.
std::vector<report::PlacedControl> check_texts(const std::vector<report::PlacedControl>& controls);

// The smallest rectangle around the boxes; empty for none.
wmf::Rect bounds_of(const std::vector<report::PlacedControl>& controls);

// Copies beyond the first carry the check voided across its face: only one can be cashed.
player::Stamp later_copies_voided();

}  // namespace kmp27::check_run
