// The alignment page: what a clerk prints on blank stock to see where a printer puts the check.
// Every text and field box of the check (the part of the page above the layout's first line) is
// outlined and labelled inside with its control number, and a legend below the check names each
// number; brackets mark the corners of the area the check's texts take, and a dashed line the
// check's lower edge. Rulers in twentieths of an inch, numbered every inch, run along the top and
// left edges a quarter of an inch inside the paper. The page prints through the same player as
// the run's, with the printer's calibration: the boxes, brackets and legend move with it, and the
// rulers are drawn against it, so that they stay where they are on the paper and measure there.
#pragma once

#include <string>
#include <vector>

#include "printer/calibration.h"
#include "report/report.h"
#include "report/report_definition.h"

namespace kmp27::app {

// Writes the page image to `path` for `printer` (Windows-1252) and its calibration; "" or the
// reason.
std::string write_alignment_page(const report::ReportDefinition& definition,
                                 const std::vector<report::PlacedControl>& controls,
                                 const std::string& printer, const printer::Calibration& calibration,
                                 const std::string& path);

}  // namespace kmp27::app
