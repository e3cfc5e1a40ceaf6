// Placing a text in its box, on hand-made metrics: justification, indent, the running rounding of
// the advances and the bytes cut at either edge, a centred text's rest kept in the middle.
#include "report/text_placement.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using kmp27::report::Justification;
using kmp27::report::Rect;
using namespace kmp27::report;

// Every byte 10.4 units wide, "W" 30.
FontMetrics metrics() {
  FontMetrics m;
  m.advance.fill(10.4);
  m.advance['W'] = 30;
  return m;
}

struct Case {
  const char* name;
  std::string text;
  Rect box;
  Justification justification;
  int indent;
  int x;              // expected start of the first drawn byte
  std::string shown;  // expected bytes drawn
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Placement : public ::testing::TestWithParam<Case> {};

TEST_P(Placement, PlacesAndCuts) {
  const Case& c = GetParam();
  const FontMetrics m = metrics();
  PlacementBuffers buffers;
  const PlacedText placed = place_text(c.text, m, c.box, c.justification, c.indent, buffers);
  EXPECT_EQ(std::string(placed.text), c.shown);
  if (c.shown.empty()) return;
  EXPECT_EQ(placed.x, c.x);
  ASSERT_EQ(placed.dx.size(), placed.text.size());
  const int end = placed.x + std::accumulate(placed.dx.begin(), placed.dx.end(), 0);
  EXPECT_EQ(end - placed.x, text_width(placed.text, m));
  EXPECT_GE(placed.x, c.box.x);
  EXPECT_LE(end, c.box.x + c.box.width);
}

// "abcde" is 52 wide (10.4 x 5), "WWW" 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        Case{"Left", "abcde", {100, 0, 200, 20}, Justification::left, 0, 100, "abcde"},
        Case{"LeftIndent", "abcde", {100, 0, 200, 20}, Justification::left, 4, 104, "abcde"},
        Case{"Right", "abcde", {100, 0, 200, 20}, Justification::right, 0, 248, "abcde"},
        Case{"RightIndent", "abcde", {100, 0, 200, 20}, Justification::right, 60, 188, "abcde"},
        Case{"RightIndentGivesWayBeforeAByteIsCut",
             "abcde",
             {100, 0, 60, 20},
             Justification::right,
             20,
             100,
             "abcde"},
        Case{"LeftIndentGivesWayBeforeAByteIsCut",
             "abcde",
             {100, 0, 53, 20},
             Justification::left,
             4,
             101,
             "abcde"},
        Case{"CentreOddRoomGoesRight", "abcde", {100, 0, 201, 20}, Justification::centre, 0, 174, "abcde"},
        Case{"LeftCutAtRightEdge", "abcdeWWW", {100, 0, 100, 20}, Justification::left, 4, 104, "abcdeW"},
        Case{"RightCutAtLeftEdge", "WWWabcde", {100, 0, 100, 20}, Justification::right, 0, 118, "Wabcde"},
        Case{"CentreCutAtBothEdges", "WWWWW", {100, 0, 100, 20}, Justification::centre, 0, 105, "WWW"},
        Case{"CentreCutKeepsWhatIsLeftInTheMiddle",
             "aaaaWWW",
             {100, 0, 60, 20},
             Justification::centre,
             0,
             115,
             "W"},
        Case{"NothingFits", "W", {100, 0, 20, 20}, Justification::left, 0, 0, ""},
        Case{"Empty", "", {100, 0, 20, 20}, Justification::left, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten bytes of 10.4 are 104 wide, not the 100 that rounding each advance alone would give.
TEST(Placement, AdvancesDoNotDrift) {
  const FontMetrics m = metrics();
  PlacementBuffers buffers;
  const std::string text(10, 'a');
  const PlacedText placed = place_text(text, m, {0, 0, 500, 20}, Justification::left, 0, buffers);
  EXPECT_EQ(std::vector<int>(placed.dx.begin(), placed.dx.end()),
            (std::vector<int>{10, 11, 10, 11, 10, 10, 11, 10, 11, 10}));
  EXPECT_EQ(text_width(text, m), 104);
}

}  // namespace
