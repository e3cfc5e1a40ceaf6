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
#include "wmf/wmf_types.h"

namespace kmp27::printer {

// A text or field of the check: its control number, its box on the sheet as the report engine
// measures it, and what the legend calls it (Windows-1252).
struct AlignmentText {
  int number = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string name;
};

// What the page shows, in thousandths of an inch on the sheet.
struct AlignmentPage {
  int paper_width = 0;
  int paper_height = 0;
  wmf::Rect check;                        // the check's part of the sheet: a dashed line at its lower edge
  wmf::Rect texts_area;                   // around the texts' boxes: brackets at its corners
  std::vector<AlignmentText> texts;       // outlined, and named in the legend in this order
  std::vector<std::string> instructions;  // the legend's sentences (UTF-8)
};

// Writes the page image to `path` for `printer` (Windows-1252) and its calibration; "" or the
// reason.
std::string write_alignment_page(const AlignmentPage& page, const std::string& printer,
                                 const Calibration& calibration, const std::string& path);

}  // namespace kmp27::printer
