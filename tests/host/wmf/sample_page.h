// The small page the writer, reader and libwmf tests share: two fonts, an accented text with
// advances, a clipped text, an opaque box, two lines and a 3x2 bitmap.
#pragma once

#include <string>
#include <vector>

#include "wmf/wmf_writer.h"

namespace kmp27::wmf::test {

inline const Font kArial10{"Arial", 10, 400};
inline const Font kTahoma8Bold{"Tahoma", 8, 700};
inline const std::string kDescripcion = "Descripci\xF3n";
inline const std::vector<int> kDescripcionDx = {72, 56, 50, 50, 33, 22, 56, 50, 22, 56, 56};
inline const std::vector<int> kVlrnetDx = {60, 48, 57, 60, 55, 50};
inline const Pen kLinePen{kPenSolid, 10, kBlack};
inline const Pen kNoPen{kPenNull, 0, kBlack};
inline const Brush kWhiteBrush{kBrushSolid, kWhite};

// Red, green, blue on top; white, black, grey below.
inline RgbImage sample_bitmap() {
  return RgbImage{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128}};
}

// Fails the calling test through the returned error when a draw call is refused.
inline bool sample_page(Page& page, std::string& error) {
  return begin_page(page, kPortraitWidth, kPortraitHeight, error) &&
         draw_text(page, kArial10, kBlack, TextRun{{1000, 1139}, kDescripcion, kDescripcionDx}, error) &&
         draw_rectangle(page, kNoPen, kWhiteBrush, Rect{4900, 1800, 6500, 2100}, error) &&
         draw_text(page, kTahoma8Bold, rgb(0, 0, 128),
                   TextRun{{5000, 2000}, "VLRNET", kVlrnetDx, kEtoClipped, Rect{4900, 1800, 6500, 2100}},
                   error) &&
         draw_text(page, kArial10, kBlack, TextRun{{1000, 3000}, "Total", {}}, error) &&
         draw_line(page, kLinePen, {1000, 2500}, {7500, 2500}, error) &&
         draw_line(page, kLinePen, {1000, 2600}, {7500, 2600}, error) &&
         draw_bitmap(page, Area{6000, 500, 1500, 1000}, sample_bitmap(), error);
}

}  // namespace kmp27::wmf::test
