// Display pictures of the report definition: numeric pictures ("N3", "N08", "N$16.2", "n03", "n4b",
// "N14.2B") and text pictures ("s25"). Texts are Windows-1252 bytes.
//
// Numeric grammar: N or n, optional "$" (currency sign in front), optional "0" (fill with leading zeros),
// the width, optional "." and the number of decimals, optional "B" or "b" (nothing shown for zero).
// Upper-case N groups the integer part by thousands with ","; lower-case n and a zero fill never do.
// The number is right-aligned with leading blanks, a minus in front of the currency sign ("-$12.50").
// A number that does not fit, and NaN or infinity, show "#" over the whole width: never a cut figure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kmp27::picture {

struct Picture {
  enum class Kind { number, text };
  Kind kind = Kind::number;
  std::size_t width = 0;
  std::size_t places = 0;
  bool grouped = false;  // thousands separated by ","
  bool currency = false;
  bool zero_fill = false;
  bool blank_when_zero = false;
};

// Nothing when the text is no picture of the grammar above, or "s" followed by a width.
std::optional<Picture> parse_picture(std::string_view picture);

// A text picture shows the number's shortest decimal form, cut to the width.
std::string format_number(const Picture& picture, double value);

// A text picture cuts the text to its first `width` bytes (no padding); a numeric picture shows the
// text read as a number (number_from_text).
std::string format_text(const Picture& picture, std::string_view text);

// The fixed pictures of the layouts. Throws std::invalid_argument for a text that is no picture.
std::string format_picture(std::string_view picture, double value);

// A text read as a whole number: leading blanks skipped, an optional sign, then the digits up to the
// first other character ("2026" and "5 " give 2026 and 5; a blank text or no digits give 0).
double number_from_text(std::string_view text);

}  // namespace kmp27::picture
