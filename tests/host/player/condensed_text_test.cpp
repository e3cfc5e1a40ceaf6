// A font record narrower than its face asks for the glyphs condensed by the share its width is of
// the face's average character width, as GDI reads it: the player draws each glyph that much
// narrower, where the record's advances put it.
#include <gtest/gtest.h>

#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "player_support.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;

constexpr double kDpi = 600;

// The ink's left and right edge in a row band, in page units.
std::pair<double, double> ink(const QImage& image, int top, int bottom) {
  const double px = kDpi / 1000;
  int left = image.width(), right = -1;
  for (int y = int(top * px); y < int(bottom * px); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
  return {left / px, right / px};
}

class CondensedText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }
};

TEST_F(CondensedText, GlyphsNarrowByTheShareTheWidthAsksFor) {
  const QRawFont face = fonts::layout_raw_font("Garamond", 11, 700, false, wmf::kUnitsPerInch);
  ASSERT_TRUE(face.isValid());
  const double average = face.averageCharWidth();
  const double m =
      face.advancesForGlyphIndexes(face.glyphIndexesForString("M"), QRawFont::UseDesignMetrics)[0].x();
  for (const double share : {1.0, 0.8, 0.55}) {
    SCOPED_TRACE(share);
    wmf::Page page;
    std::string error;
    ASSERT_TRUE(wmf::begin_page(page, 2000, 1000, error)) << error;
    // One wide glyph, its advance the condensed one: its ink is the glyph itself.
    const std::vector<int> dx{int(std::lround(m * share))};
    const wmf::Font font{.face = "Garamond",
                         .points = 11,
                         .weight = 700,
                         .width = share == 1.0 ? 0 : int(std::lround(share * average))};
    ASSERT_TRUE(wmf::draw_text(page, font, wmf::kBlack, {{500, 500}, "M", dx}, error)) << error;
    const auto [left, right] = ink(play_page(page, kDpi), 350, 550);
    const auto [natural_left, natural_right] = [&] {
      wmf::Page plain;
      EXPECT_TRUE(wmf::begin_page(plain, 2000, 1000, error));
      EXPECT_TRUE(wmf::draw_text(plain, {.face = "Garamond", .points = 11, .weight = 700}, wmf::kBlack,
                                 {{500, 500}, "M", {}}, error));
      return ink(play_page(plain, kDpi), 350, 550);
    }();
    EXPECT_NEAR((right - left) / (natural_right - natural_left), share, 0.03);
    EXPECT_NEAR(left - 500, (natural_left - 500) * share, 2);
  }
}

}  // namespace
