// The alignment page: what a clerk prints on blank stock to see where a printer puts the check.
// Every text and field box of the check (the part of the page above the layout's first line) is
// outlined and labelled with its control number; a ruler in hundredths of an inch runs along the
// top and left edges, numbered every inch; crosses mark the check's four corners, where the
// stock's marks should fall. A page image like the run's, so it prints through the same player
// with the printer's calibration.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"
#include "report/report_definition.h"

namespace kmp27::app {

// Writes the page image to `path`; "" or the reason.
std::string write_alignment_page(const report::ReportDefinition& definition,
                                 const std::vector<report::PlacedControl>& controls, const std::string& path);

}  // namespace kmp27::app
