/*
 * Parses picture texts into a Picture and lays values out by it. The two formatters hand over to
 * each other when value and picture differ in kind: a number reaches a text picture as its
 * shortest digits, a text reaches a numeric picture through number_from_text. Numbers are rounded
 * first and measured afterwards, so the width test sees the digits that would really be shown.
 */
#include "picture/picture.h"

#include <array>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "picture/decimal.h"

namespace kmp27::picture {

namespace {

// Far beyond any layout's field; keeps a mistyped picture from asking for a huge text.
constexpr std::size_t max_width = 255;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a run of digits at `pos`; nothing when there is none or it exceeds max_width.
std::optional<std::size_t> read_count(std::string_view text, std::size_t& pos) {
  std::size_t count = 0;
  const std::size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) {
    count = count * 10 + static_cast<std::size_t>(text[pos] - '0');
    // Tested at each digit, so count never exceeds 255 * 10 + 9 = 2559 and a long run of digits
    // cannot overflow it.
    if (count > max_width) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return count;
}

std::optional<Picture> parse_number_picture(std::string_view text) {
  Picture p;
  p.grouped = text.front() == 'N';
  std::size_t pos = 1;
  if (pos < text.size() && text[pos] == '$') {
    p.currency = true;
    ++pos;
  }
  // A zero is the fill flag only when another digit follows: N08 is width 8 with zero fill, while
  // the zero of N0 is read as the width and refused below.
  if (pos + 1 < text.size() && text[pos] == '0' && is_digit(text[pos + 1])) {
    p.zero_fill = true;
    p.grouped = false;
    ++pos;
  }
  const auto width = read_count(text, pos);
  if (!width || *width == 0) return std::nullopt;
  p.width = *width;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    const auto places = read_count(text, pos);
    if (!places) return std::nullopt;
    p.places = *places;
  }
  if (pos < text.size() && (text[pos] == 'B' || text[pos] == 'b')) {
    p.blank_when_zero = true;
    ++pos;
  }
  // Anything left over refuses the whole picture, so "N3x" is not taken for N3.
  if (pos != text.size()) return std::nullopt;
  return p;
}

std::string with_separators(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in front of a digit when a multiple of three digits remains from it on: 1234567
    // gets one at i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string shortest_text(double value) {
  std::array<char, 32> buffer;
  // The shortest form of a finite double takes at most 24 characters, so the buffer is large
  // enough.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::optional<Picture> parse_picture(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == 's' || text.front() == 'S') {
    std::size_t pos = 1;
    const auto width = read_count(text, pos);
    if (!width || *width == 0 || pos != text.size()) return std::nullopt;
    Picture p;
    p.kind = Picture::Kind::text;
    p.width = *width;
    return p;
  }
  if (text.front() == 'N' || text.front() == 'n') return parse_number_picture(text);
  return std::nullopt;
}

std::string format_number(const Picture& picture, double value) {
  if (picture.kind == Picture::Kind::text) return format_text(picture, shortest_text(value));

  const std::string overflow(picture.width, '#');
  const auto decimal = round_decimal(value, picture.places);
  if (!decimal) return overflow;
  // Tested after rounding: without decimals, 0.4 already counts as zero. The result is an empty
  // text, not blanks over the width.
  if (picture.blank_when_zero && decimal->zero()) return {};

  std::string body = picture.grouped ? with_separators(decimal->whole) : decimal->whole;
  if (picture.places > 0) body += '.' + decimal->fraction;
  std::string lead = decimal->negative ? "-" : "";
  if (picture.currency) lead += '$';
  // Sign, currency sign, separators and decimals all count towards the width: -12.5 in N$8.2 gives
  // "-$12.50", 7 characters and one blank in front.
  const std::size_t used = lead.size() + body.size();
  if (used > picture.width) return overflow;

  const std::size_t free = picture.width - used;
  // Zeros go between sign and digits, so -5 in N04 gives "-005"; blanks go before the sign.
  if (picture.zero_fill) return lead + std::string(free, '0') + body;
  return std::string(free, ' ') + lead + body;
}

std::string format_text(const Picture& picture, std::string_view text) {
  // This cannot bounce back: format_number returns here only for text pictures.
  if (picture.kind == Picture::Kind::number) return format_number(picture, number_from_text(text));
  return std::string(text.substr(0, picture.width));
}

std::string format_picture(std::string_view picture, double value) {
  const auto parsed = parse_picture(picture);
  if (!parsed) throw std::invalid_argument("not a picture: " + std::string(picture));
  return format_number(*parsed, value);
}

double number_from_text(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  const bool negative = text[pos] == '-';
  if (text[pos] == '-' || text[pos] == '+') ++pos;
  std::size_t end = pos;
  while (end < text.size() && is_digit(text[end])) ++end;
  if (end == pos) return 0;
  double value = 0;
  // from_chars accepts no plus sign, which is why the sign was taken off before. On overflow it
  // leaves value at 0, so infinity is set by hand and the number shows as '#' instead of a false
  // zero.
  const auto result = std::from_chars(text.data() + pos, text.data() + end, value);
  if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  return negative ? -value : value;
}

}  // namespace kmp27::picture
