/*
 * Draws the alignment page in memory and writes it to disk as the last step. write_alignment_page
 * finds the check's lower edge in the layout, begins the page, then adds the rulers, the numbered
 * boxes and the corner crosses, in units of a thousandth of an inch. The drawing helpers return
 * false on failure and leave the reason in the shared error string, which ends the work before
 * write_page is reached.
 */
#include "alignment_page.h"

#include <algorithm>

#include "wmf/wmf_writer.h"

namespace kmp27::app {
namespace {

constexpr int kUnitsPerInch = 1000;
constexpr int kHundredth = 10;
constexpr int kCrossArm = 150;
const wmf::Pen kThin{wmf::kPenSolid, 0, wmf::kBlack};
const wmf::Pen kBox{wmf::kPenSolid, 0, 0x0000C0};  // red (0xBBGGRR), apart from the pre-printed ink
const wmf::Brush kHollow{wmf::kBrushNull, wmf::kWhite};
const wmf::Font kLabel{.face = "Arial", .points = 6};
const wmf::Font kInches{.face = "Arial", .points = 8, .weight = 700};

// Where the check ends on the sheet: the layout's first line, which the stock's perforation follows.
const report::Control* check_edge(const report::ReportDefinition& definition) {
  const report::Control* edge = nullptr;
  // The smallest y wins, and the strict comparison keeps the first of two lines at the same
  // height. The result points into the definition and is null when no detail control is a line.
  for (const report::Control& control : definition.detail.controls)
    if (control.kind == report::Kind::line && (edge == nullptr || control.y < edge->y)) edge = &control;
  return edge;
}

bool text_at(wmf::Page& page, const wmf::Font& font, int x, int y, const std::string& text,
             std::string& error) {
  return wmf::draw_text(page, font, wmf::kBlack, {.at = {x, y}, .text = text}, error);
}

// Ticks every hundredth of an inch, longer every tenth, longest and numbered every inch.
bool rulers(wmf::Page& page, std::string& error) {
  const auto tick = [](int at) {
    // The widest step is tested first, since 1000 is also a multiple of 100 and 50: 2000 gives
    // 250, 300 gives 150, 350 gives 90 and 310 gives 50.
    return at % kUnitsPerInch == 0 ? 250 : at % 100 == 0 ? 150 : at % 50 == 0 ? 90 : 50;
  };
  // Starts one step in and stops short of the edge: a page 8500 wide gets ticks from 10 to 8490
  // and the numbers 1 to 8.
  for (int x = kHundredth; x < page.width; x += kHundredth) {
    if (!wmf::draw_line(page, kThin, {x, 0}, {x, tick(x)}, error)) return false;
    if (x % kUnitsPerInch == 0 &&
        !text_at(page, kInches, x + 20, 360, std::to_string(x / kUnitsPerInch), error))
      return false;
  }
  for (int y = kHundredth; y < page.height; y += kHundredth) {
    if (!wmf::draw_line(page, kThin, {0, y}, {tick(y), y}, error)) return false;
    if (y % kUnitsPerInch == 0 &&
        !text_at(page, kInches, 280, y + 40, std::to_string(y / kUnitsPerInch), error))
      return false;
  }
  return true;
}

bool cross(wmf::Page& page, wmf::Point at, std::string& error) {
  return wmf::draw_line(page, kThin, {at.x - kCrossArm, at.y}, {at.x + kCrossArm, at.y}, error) &&
         wmf::draw_line(page, kThin, {at.x, at.y - kCrossArm}, {at.x, at.y + kCrossArm}, error);
}

}  // namespace

std::string write_alignment_page(const report::ReportDefinition& definition,
                                 const std::vector<report::PlacedControl>& controls,
                                 const std::string& path) {
  const report::Control* edge = check_edge(definition);
  if (edge == nullptr) return "the layout has no line where the check ends";
  // The placed boxes are compared with this line further down, so it is first taken to sheet
  // coordinates.
  const report::Point corner = report::on_sheet(definition, *edge);
  const int bottom = corner.y;
  wmf::Page page;
  std::string error;
  if (!wmf::begin_page(page, definition.paper_width, definition.paper_height, error) || !rulers(page, error))
    return error;
  for (const report::PlacedControl& control : controls) {
    const bool shows_text = control.kind == report::Kind::text || control.kind == report::Kind::field;
    const report::Rect& b = control.box;
    // A box that ends exactly on the edge stays and one that crosses it is left out: with bottom
    // at 3500, a box at y 3300 is drawn with height 200 but not with 201.
    if (!shows_text || b.y + b.height > bottom || b.width <= 0) continue;
    // A box of no height is outlined one unit high.
    if (!wmf::draw_rectangle(page, kBox, kHollow, {b.x, b.y, b.x + b.width, b.y + std::max(b.height, 1)},
                             error) ||
        !text_at(page, kLabel, b.x, b.y - 8, std::to_string(control.number), error))
      return error;
  }
  const int top = definition.body.y;
  const int left = corner.x, right = corner.x + edge->width.value_or(0);
  for (const wmf::Point at :
       {wmf::Point{left, top}, wmf::Point{right, top}, wmf::Point{left, bottom}, wmf::Point{right, bottom}})
    if (!cross(page, at, error)) return error;
  if (!wmf::write_page(page, path, error)) return error;
  return {};
}

}  // namespace kmp27::app
