/*
 * Checks the conversions between UTF-8 and Windows-1252 in both directions, then the two forms
 * that spell out characters as code points, then upper-casing. No test shares state with another.
 * The tables pair an input with its exact expected bytes, so a failure points at one row.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_field.h"

namespace {

using kmp27::text::cp1252_exactly_from_utf8;
using kmp27::text::cp1252_from_utf8;
using kmp27::text::utf8_from_1252;

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  // Starts at 1, so NUL is not covered here; the range does include 0x81, 0x8D, 0x8F, 0x90 and
  // 0x9D, which have no printable character in Windows-1252.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp1252_from_utf8(utf8_from_1252(one)), one) << b;
  }
}

TEST(Cp1252, ConvertsAtTheEdges) {
  struct Case {
    std::string utf8;
    std::string cp1252;
  };
  // Literals are split where a hex digit follows a hex escape: \xD1 directly before E would be
  // read as one longer escape.
  const Case cases[] = {
      {"Descripci\u00f3n", "Descripci\xF3n"},
      {"JOS\u00c9 N\u00da\u00d1EZ",
       "JOS\xC9 N\xDA\xD1"
       "EZ"},
      {"\u20ac 5 \u2014 \u201cok\u201d", "\x80 5 \x97 \x93ok\x94"},
      {"\u0160\u017d\u0178", "\x8A\x8E\x9F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp1252_from_utf8(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(utf8_from_1252(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(Cp1252, WhatWindows1252LacksBecomesAQuestionMark) {
  struct Case {
    std::string utf8;
    std::string cp1252;
  };
  // An over-long form or a surrogate gives one question mark for the whole sequence, while a cut
  // sequence leaves the next character alone: \xC3( keeps its bracket.
  const Case cases[] = {
      {"a\u0141b", "a?b"},      // Ł
      {"\u4e2d\u6587", "??"},   // CJK
      {"x\U0001F600y", "x?y"},  // outside the BMP
      {"\xC3", "?"},            // cut sequence
      {"a\xC3(b", "a?(b"},      // bad continuation byte
      {"\xC0\xAF", "?"},        // over-long form
      {"\xED\xA0\x80", "?"},    // surrogate
      {"\xFF", "?"},            // never valid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp1252_from_utf8(c.utf8), c.cp1252);
    EXPECT_FALSE(cp1252_exactly_from_utf8(c.utf8).has_value());
  }
  EXPECT_EQ(cp1252_exactly_from_utf8("Peña"), std::string("Pe\xF1"
                                                          "a"));
}

TEST(Cp1252, ShownTextTellsEveryCharacterApart) {
  struct Case {
    std::string utf8;
    std::string shown;
  };
  // NUL needs the explicit length 5, and the split keeps \0 and 11 from joining into the octal
  // escape \011, a tab.
  const Case cases[] = {
      {"HK\U0001F600"
       "11",
       "HK<U+1F600>11"},
      {"a\u0141b", "a<U+0141>b"},
      {std::string("HK\0"
                   "11",
                   5),
       "HK<U+0000>11"},
      {"A\tB\n\x7F", "A<U+0009>B<U+000A><U+007F>"},
      {"\xC2\x81", "<U+0081>"},  // a C1 control, though it has a byte of its own
      {"Pe\u00f1a \u20ac?",
       "Pe\xF1"
       "a \x80?"},
      {"\xFF"
       "a",
       "<0xFF>a"},
      {"\xC0\xAF", "<0xC0><0xAF>"},  // over-long form
  };
  for (const Case& c : cases) EXPECT_EQ(kmp27::text::cp1252_shown(c.utf8), c.shown) << c.shown;
}

TEST(Cp1252, TerminalTextKeepsWhatPrintsAndShowsEveryControl) {
  struct Case {
    std::string utf8;
    std::string shown;
  };
  // Here the result stays UTF-8, so an emoji passes, but direction marks and the line separator
  // are spelled out like controls.
  const Case cases[] = {
      {"PEÑALOSA & CÍA. \u20ac \U0001F600 \u0141", "PEÑALOSA & CÍA. \u20ac \U0001F600 \u0141"},
      {"\x1B[31mROJO\x1B[0m\a", "<U+001B>[31mROJO<U+001B>[0m<U+0007>"},
      {"\x1B]0;titulo\x07", "<U+001B>]0;titulo<U+0007>"},
      {"a\nb\rc\td\x7F", "a<U+000A>b<U+000D>c<U+0009>d<U+007F>"},
      {std::string("a\0b", 3), "a<U+0000>b"},
      {"\xC2\x9B"
       "2J\xC2\x85",
       "<U+009B>2J<U+0085>"},  // C1: CSI and NEL
      {"abc\u202Efed\u202C \u2066x\u2069 \u200F\u061C \u2028",
       "abc<U+202E>fed<U+202C> <U+2066>x<U+2069> <U+200F><U+061C> <U+2028>"},
      {"\xFF\xC0\xAF"
       "a",
       "<0xFF><0xC0><0xAF>a"},
  };
  for (const Case& c : cases) EXPECT_EQ(kmp27::text::terminal_text(c.utf8), c.shown) << c.shown;
}

TEST(Cp1252, UpperCasesAccentedLetters) {
  // Subtracting 0x20 is not enough: \xFF must become \x9F, not \xDF, and \x9A becomes \x8A.
  EXPECT_EQ(kmp27::text::upper_1252("pe\xF1"
                                    "a \xE1\xE9\xED\xF3\xFA\xFF\x9A t"),
            "PE\xD1"
            "A \xC1\xC9\xCD\xD3\xDA\x9F\x8A T");
  EXPECT_EQ(kmp27::text::upper_1252("\xF7\xDF"), "\xF7\xDF");  // ÷ and ß have no upper case here
}

}  // namespace
