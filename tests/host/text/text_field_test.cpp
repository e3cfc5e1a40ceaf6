/*
 * Checks two fixed-width text fields by value: String pads with blanks to its width, while CString
 * keeps its last position for a terminating zero and so holds one character less. Both cut what
 * does not fit. The comparison, position and array tests build on this, with positions and indexes
 * starting at one.
 */
#include "text/text_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kmp27::text::CString;
using kmp27::text::String;

TEST(TextField, AssignmentCutsAndPads) {
  String<4> s;
  EXPECT_EQ(s.view(), "    ");
  s = "ab";
  EXPECT_EQ(s.view(), "ab  ");
  s = "abcdef";
  EXPECT_EQ(s.view(), "abcd");

  CString<4> c;
  EXPECT_EQ(c.view(), "");
  c = "ab";
  EXPECT_EQ(c.view(), "ab");
  c = "abcdef";
  EXPECT_EQ(c.view(), "abc");
  EXPECT_EQ(c.data()[3], '\0');

  // Copying between fields cuts at the target's width too.
  String<2> narrow;
  narrow = c;
  EXPECT_EQ(narrow.view(), "ab");
  CString<10> wide;
  wide = s;
  EXPECT_EQ(wide.view(), "abcd");
}

TEST(TextField, EmbeddedZeroEndsACString) {
  // The explicit length carries the zero and "cd" into the view, so it is the field that has to
  // cut.
  CString<8> c(std::string_view("ab\0cd", 5));
  EXPECT_EQ(c.view(), "ab");
}

TEST(TextField, ComparisonsIgnoreTrailingBlanks) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {{"", "", true},       {"   ", "", true},   {"ab", "ab   ", true},
                        {" ab", "ab", false}, {"Ab", "ab", false}, {"ab c", "ab", false}};
  for (const Case& c : cases) {
    // The longest text, "ab   ", has five characters, so neither field cuts it and only the
    // padding differs.
    String<6> s(c.a);
    CString<7> z(c.b);
    EXPECT_EQ(s == c.b, c.equal) << "'" << c.a << "' vs '" << c.b << "'";
    EXPECT_EQ(s == z, c.equal) << "'" << c.a << "' vs '" << c.b << "'";
  }
  EXPECT_TRUE(String<5>("   ").blank());
  EXPECT_TRUE(CString<5>().blank());
  EXPECT_FALSE(CString<5>(" x").blank());
  EXPECT_EQ(String<6>("ab").trimmed(), "ab");
}

TEST(TextField, PositionsCountFromOne) {
  const CString<20> c("LINEA UNO");
  EXPECT_EQ(c.at(1), 'L');
  EXPECT_EQ(c.at(9), 'O');
  EXPECT_EQ(c.at(10), ' ');
  EXPECT_EQ(c.at(0), ' ');
  EXPECT_EQ(c.slice(1, 5), "LINEA");
  // Both ends are inclusive, and an end past the text stops at its last character.
  EXPECT_EQ(c.slice(7, 100), "UNO");
  EXPECT_EQ(c.slice(5, 4), "");
}

TEST(TextField, ArraysIndexFromOne) {
  kmp27::text::Array1<String<3>, 2> a;
  a[1] = "x";
  a[2] = "yyyy";
  EXPECT_EQ(a.items[0].view(), "x  ");
  EXPECT_EQ(a.items[1].view(), "yyy");
  EXPECT_THROW(a[3], std::out_of_range);
}

}  // namespace
