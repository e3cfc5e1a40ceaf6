/*
 * Checks how numbers and texts are laid out by a picture such as N14.2B, using tables of inputs
 * with the exact characters expected. format_picture takes the picture as text, while format_text
 * takes the Picture that parse_picture made from it. number_from_text and round_decimal are also
 * tested alone, so a wrong layout can be told from a wrong reading or a wrong rounding.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "picture/decimal.h"

namespace {

using kmp27::picture::format_picture;
using kmp27::picture::format_text;
using kmp27::picture::number_from_text;
using kmp27::picture::parse_picture;
using kmp27::picture::Picture;
using kmp27::picture::round_decimal;

// NaN and the infinities have no decimal digits: a numeric picture shows hashes for them and
// round_decimal gives no result.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A number that does not fit fills the picture's whole width with hashes, so a cut number cannot
// be taken for a smaller one.
std::string hashes(std::size_t n) {
  return std::string(n, '#');
}

// Halves round away from zero, judged on the shortest decimal digits and not on the binary value:
// 2.675 is stored slightly below that, yet shows $2.68. A value that rounds to zero loses its
// sign, so -0.4 in N3 gives a plain 0, while -0.005 with two places keeps it as -$0.01.
TEST(Picture, FormatsNumbers) {
  struct Case {
    // The width counts sign, currency mark, separators and decimal point. 999,999,999.99 takes all
    // 14 places of N14.2B, so its negative needs 15 and gives hashes; in N$16.2 the negative with
    // its $ takes exactly 16.
    const char* picture;
    double value;
    // With B the blank is an empty string, not a run of spaces, and it is decided after rounding:
    // -0.004 in N14.2B gives nothing, while 0.005 gives 0.01 padded to the width.
    std::string shown;
  };
  const Case cases[] = {
      // Progress percentage.
      {"N3", 5, "  5"},
      {"N3", 0, "  0"},
      {"N3", 100, "100"},
      {"N3", -5, " -5"},
      {"N3", -99, "-99"},
      {"N3", -100, hashes(3)},
      {"N3", 1000, hashes(3)},
      {"N3", 99.5, "100"},
      {"N3", 2.5, "  3"},
      {"N3", -2.5, " -3"},
      {"N3", -0.4, "  0"},
      {"N3", nan, hashes(3)},
      {"N3", inf, hashes(3)},
      {"N3", -inf, hashes(3)},
      // Voucher number in reprint mode: zero fill, never separators.
      {"N08", 17, "00000017"},
      {"N08", 0, "00000000"},
      {"N08", 1234567, "01234567"},
      {"N08", 12345678, "12345678"},
      {"N08", 123456789, hashes(8)},
      {"N08", -17, "-0000017"},
      // Exported page numbers.
      {"n03", 1, "001"},
      {"n03", 999, "999"},
      {"n03", 1000, hashes(3)},
      // Date parts: blank when zero gives nothing at all.
      {"n4b", 2026, "2026"},
      {"n4b", 5, "   5"},
      {"n4b", 0, ""},
      {"n4b", 0.4, ""},
      {"n4b", 12345, hashes(4)},
      {"n4b", 12345678, hashes(4)},
      {"n2b", 5, " 5"},
      {"n2b", 12, "12"},
      {"n2b", 0, ""},
      {"n2b", 100, hashes(2)},
      // Accounting grid.
      {"N14.2B", 1234.5, "      1,234.50"},
      {"N14.2B", 0, ""},
      {"N14.2B", -0.004, ""},
      {"N14.2B", 0.005, "          0.01"},
      {"N14.2B", 999, "        999.00"},
      {"N14.2B", 1000, "      1,000.00"},
      {"N14.2B", 999999.994, "    999,999.99"},
      {"N14.2B", 999999.995, "  1,000,000.00"},
      {"N14.2B", -1234.5, "     -1,234.50"},
      {"N14.2B", 999999999.99, "999,999,999.99"},
      {"N14.2B", -999999999.99, hashes(14)},
      {"N14.2B", 1e9, hashes(14)},
      // Amount in figures.
      {"N$16.2", 12.5, "          $12.50"},
      {"N$16.2", 0, "           $0.00"},
      {"N$16.2", -0.0, "           $0.00"},
      {"N$16.2", 5e-324, "           $0.00"},
      {"N$16.2", -12.5, "         -$12.50"},
      {"N$16.2", 1000, "       $1,000.00"},
      {"N$16.2", 2.675, "           $2.68"},
      {"N$16.2", 1.005, "           $1.01"},
      {"N$16.2", 0.125, "           $0.13"},
      {"N$16.2", -0.005, "          -$0.01"},
      {"N$16.2", 999999999.99, " $999,999,999.99"},
      {"N$16.2", -999999999.99, "-$999,999,999.99"},
      {"N$16.2", 999999999.995, hashes(16)},
      {"N$16.2", 1e15, hashes(16)},
      {"N$16.2", 1e300, hashes(16)},
      {"N$16.2", -1e300, hashes(16)},
      {"N$16.2", nan, hashes(16)},
      // Grouping at its boundaries, and exact digits far beyond 2^53.
      {"N9", 999999, "  999,999"},
      {"N9", 1000000, "1,000,000"},
      {"N$25.2", 1e15, "$1,000,000,000,000,000.00"},
      {"n20", 123456789012345678.0, "  123456789012345680"},
      {"n255", 1e300, hashes(255)},
      // Text pictures show a number's shortest form.
      {"s4", 12.5, "12.5"},
      {"s2", 12.5, "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_picture(c.picture, c.value), c.shown) << c.picture << " of " << c.value;
  }
}

// Text pictures cut on the right and do not pad: s5 leaves "ab" as it is, and s3 counts bytes, so
// the Windows-1252 Ñ takes one place. Numeric pictures first read the text as a whole number, so
// "ABC" in N08 counts as 0 and shows eight zeros.
TEST(Picture, FormatsTexts) {
  struct Case {
    const char* picture;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"s5", "abcdefg", "abcde"},
      {"s5", "ab", "ab"},
      {"s5", "ab   ", "ab   "},
      {"s3",
       "\xD1"
       "and\xFA",
       "\xD1"
       "an"},
      {"s25", "", ""},
      // Date parts and voucher numbers kept as text, read as whole numbers.
      {"n4b", "2026", "2026"},
      {"n2b", "5 ", " 5"},
      {"n2b", "  ", ""},
      {"n2b", "", ""},
      {"n4b", " 12x", "  12"},
      {"N08", "17", "00000017"},
      {"N08", "ABC", "00000000"},
      {"N08", "123456789", hashes(8)},
  };
  for (const Case& c : cases) {
    const auto picture = parse_picture(c.picture);
    ASSERT_TRUE(picture) << c.picture;
    EXPECT_EQ(format_text(*picture, c.text), c.shown) << c.picture << " of '" << c.text << "'";
  }
}

TEST(Picture, ParsesTheGrammar) {
  struct Case {
    const char* text;
    // The flags in the table stand in the order grouped, currency, zero_fill, blank_when_zero.
    // They are set by position, so reordering Picture's fields would silently change what these
    // rows mean.
    Picture expected;
  };
  using Kind = Picture::Kind;
  // A capital N groups thousands and a small n does not. A zero before the width asks for zero
  // fill and turns grouping off even with N, as in N08, whereas the zero in N10 is just a digit of
  // the width.
  const Case cases[] = {
      {"N3", {Kind::number, 3, 0, true, false, false, false}},
      {"N08", {Kind::number, 8, 0, false, false, true, false}},
      {"N$16.2", {Kind::number, 16, 2, true, true, false, false}},
      {"n03", {Kind::number, 3, 0, false, false, true, false}},
      {"n4b", {Kind::number, 4, 0, false, false, false, true}},
      {"N14.2B", {Kind::number, 14, 2, true, false, false, true}},
      {"N10", {Kind::number, 10, 0, true, false, false, false}},
      {"s100", {Kind::text, 100, 0, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const auto p = parse_picture(c.text);
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(p->kind, c.expected.kind) << c.text;
    EXPECT_EQ(p->width, c.expected.width) << c.text;
    EXPECT_EQ(p->places, c.expected.places) << c.text;
    EXPECT_EQ(p->grouped, c.expected.grouped) << c.text;
    EXPECT_EQ(p->currency, c.expected.currency) << c.text;
    EXPECT_EQ(p->zero_fill, c.expected.zero_fill) << c.text;
    EXPECT_EQ(p->blank_when_zero, c.expected.blank_when_zero) << c.text;
  }

  // The whole text must match, so a trailing blank or a second B is refused, as is a width of
  // zero. N999 and s1000 are too wide, though n255 is accepted above.
  for (const char* bad : {"", "N", "N0", "N00", "N$", "X3", "N3.", "N3.2C", "N3BB", "N3 ", "$N3", "n-3", "s",
                          "s0", "sx", "s5b", "N999", "s1000"}) {
    EXPECT_FALSE(parse_picture(bad)) << bad;
  }
  // parse_picture reports a bad picture by an empty result, but format_picture has no such result
  // to give and throws.
  EXPECT_THROW(format_picture("Q1", 1), std::invalid_argument);
}

TEST(Picture, ReadsTextsAsWholeNumbers) {
  struct Case {
    std::string text;
    double value;
  };
  // Reading skips leading blanks, takes a sign and then digits up to the first other character:
  // "12.9" gives 12, and "- 3" gives 0 because a blank follows the sign. 400 nines exceed the
  // range of a double and give infinity.
  const Case cases[] = {{"2026", 2026},  {"5 ", 5},  {"", 0},          {"   ", 0},
                        {"  42abc", 42}, {"-7", -7}, {"+7", 7},        {"x1", 0},
                        {"12.9", 12},    {"- 3", 0}, {"00000017", 17}, {std::string(400, '9'), inf}};
  for (const Case& c : cases) EXPECT_EQ(number_from_text(c.text), c.value) << "'" << c.text << "'";
}

TEST(Decimal, RoundsTheShortestDigitsExactly) {
  struct Case {
    double value;
    std::size_t places;
    bool negative;
    std::string whole, fraction;
  };
  // A carry may lengthen the whole part: 9.995 at two places becomes 10 and 00. The fraction has
  // exactly as many digits as places asked for, so 0.1 at five gives 10000 and at zero places it
  // is empty. 1e300 is a 1 with 300 zeros, not the digits of its binary value.
  const Case cases[] = {
      {2.675, 2, false, "2", "68"},  {0.125, 2, false, "0", "13"},
      {2.5, 0, false, "3", ""},      {-2.5, 0, true, "3", ""},
      {-0.004, 2, false, "0", "00"}, {9.995, 2, false, "10", "00"},
      {0.1, 5, false, "0", "10000"}, {5e-324, 2, false, "0", "00"},
      {12, 0, false, "12", ""},      {1e300, 2, false, "1" + std::string(300, '0'), "00"},
  };
  for (const Case& c : cases) {
    const auto d = round_decimal(c.value, c.places);
    ASSERT_TRUE(d) << c.value;
    EXPECT_EQ(d->negative, c.negative) << c.value;
    EXPECT_EQ(d->whole, c.whole) << c.value;
    EXPECT_EQ(d->fraction, c.fraction) << c.value;
  }
  EXPECT_FALSE(round_decimal(nan, 2));
  EXPECT_FALSE(round_decimal(-inf, 2));
}

}  // namespace
