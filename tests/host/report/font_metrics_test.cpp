// The advance tables the engine lays text out with, measured from the project's faces, and the
// line as a Windows text cell, checked against the font files' own tables.
#include "report/font_metrics.h"

#include <gtest/gtest.h>

#include "../fonts/font_file.h"
#include "report_fixture.h"

namespace {

using namespace kmp27::report;

const FontKey kFaces[] = {
    {"Tahoma", 8, 400, false},    {"Tahoma", 11, 700, false}, {"Garamond", 9, 400, false},
    {"Garamond", 11, 700, false}, {"Arial", 9, 400, false},   {"Arial", 9, 400, true},
};

TEST(FontMetrics, MeasuredOncePerFace) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  for (const FontKey& key : kFaces) {
    SCOPED_TRACE(key.face + " " + std::to_string(key.points));
    const FontMetrics* metrics = font_metrics(key);
    ASSERT_NE(metrics, nullptr);
    EXPECT_EQ(font_metrics(key), metrics);
    EXPECT_GT(metrics->ascent, 0);
    EXPECT_GT(metrics->descent, 0);
    EXPECT_EQ(metrics->digit_width, metrics->advance['0']);
    for (int b = 0; b < 32; ++b) EXPECT_EQ(metrics->advance[b], metrics->advance[' ']) << b;
    // Every letter of Windows-1252 has an advance of its own, the accented ones included.
    for (unsigned char b : std::string("AZaz09\xC1\xC9\xCD\xD1\xD3\xDA\xE1\xE9\xED\xF1\xF3\xFA")) {
      EXPECT_GT(metrics->advance[b], 0) << int(b);
    }
    EXPECT_EQ(metrics->advance[0xF3], metrics->advance['o']) << "o acute as wide as o";
    EXPECT_DOUBLE_EQ(metrics->em, key.points * 1000 / 72.0);
    EXPECT_GT(metrics->average_width, metrics->advance['i']);
    EXPECT_LT(metrics->average_width, metrics->advance['M']);
  }
  // One line in page units: 9 points are 125 units, and the line a little more.
  const FontMetrics& arial = *font_metrics(kFaces[4]);
  EXPECT_NEAR(arial.ascent + arial.descent, 125 * 1.15, 10);
}

// The cell's top stands the face's usWinAscent above the baseline and its bottom usWinDescent
// below, as on the suite's platform, for every face and weight of the layout: Tahoma's regular
// face is where its typographic ascender (0.765 em) and its Windows ascent (1 em) part.
TEST(FontMetrics, TheLineIsTheWindowsTextCellOfTheFile) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  KMP27_NEED_TOOLS("fontconfig", "fc-match");
  for (const auto& [face, weight] :
       {std::pair{"Tahoma", 400}, {"Tahoma", 700}, {"Garamond", 400}, {"Garamond", 700}, {"Arial", 400}}) {
    const std::string file = ::kmp27::testing::face_file(face, weight);
    SCOPED_TRACE(file);
    const auto cell = ::kmp27::testing::windows_cell(file);
    ASSERT_TRUE(cell);
    for (int points : {8, 9, 11}) {
      const FontMetrics& metrics = *font_metrics({face, points, weight, false});
      EXPECT_NEAR(metrics.ascent, cell->ascent * metrics.em, 1e-6) << points;
      EXPECT_NEAR(metrics.descent, cell->descent * metrics.em, 1e-6) << points;
    }
  }
  EXPECT_NEAR(font_metrics({"Tahoma", 9, 400, false})->ascent, 125, 0.5);
}

TEST(FontMetrics, SizeScalesTheAdvances) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  const FontMetrics& nine = *font_metrics({"Arial", 9, 400, false});
  const FontMetrics& eighteen = *font_metrics({"Arial", 18, 400, false});
  for (unsigned char b : std::string("0aW\xF3"))
    EXPECT_NEAR(eighteen.advance[b], 2 * nine.advance[b], 0.05) << int(b);
}

}  // namespace
