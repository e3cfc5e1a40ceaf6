// The advance tables the engine lays text out with, measured from the project's faces.
#include "report/font_metrics.h"

#include <gtest/gtest.h>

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
    EXPECT_GT(metrics->average_width, metrics->advance['i']);
    EXPECT_LT(metrics->average_width, metrics->advance['M']);
  }
  // One line in page units: 9 points are 125 units, and the line a little more.
  const FontMetrics& arial = *font_metrics(kFaces[4]);
  EXPECT_NEAR(arial.ascent + arial.descent, 125 * 1.15, 10);
}

TEST(FontMetrics, SizeScalesTheAdvances) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  const FontMetrics& nine = *font_metrics({"Arial", 9, 400, false});
  const FontMetrics& eighteen = *font_metrics({"Arial", 18, 400, false});
  for (unsigned char b : std::string("0aW\xF3"))
    EXPECT_NEAR(eighteen.advance[b], 2 * nine.advance[b], 0.05) << int(b);
}

}  // namespace
