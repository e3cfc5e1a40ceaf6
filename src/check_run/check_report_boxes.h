// Where the engine puts every control of the check report when nothing is filled in yet: the boxes
// the alignment page outlines.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

namespace kmp27::check_run {

// The boxes of the check report's controls with blank variables; "" or the reason. Needs a
// QGuiApplication.
std::string measure_check_report(std::vector<report::PlacedControl>& controls);

}  // namespace kmp27::check_run
