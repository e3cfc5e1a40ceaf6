#include "picture/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kmp27::picture {

namespace {

// Adds one unit in the last digit; true when the carry runs out of the leftmost digit.
bool increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

// The shortest digits of a finite value, unrounded. Read from the scientific form, because the fixed
// form of a large double spells out its exact binary value (1e24 as 999999999999999983222784).
Decimal shortest_digits(double value) {
  std::array<char, 32> buffer;
  const char* end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
  std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));

  Decimal result;
  result.negative = text.front() == '-';
  if (result.negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  std::string significant;
  for (const char c : text.substr(0, e)) {
    if (c != '.') significant += c;
  }
  int exponent = 0;
  const std::string_view exponent_text = text.substr(e + 1);
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+'),
                  exponent_text.data() + exponent_text.size(), exponent);

  // Place the decimal point after exponent + 1 significant digits.
  const long whole_digits = static_cast<long>(exponent) + 1;
  if (whole_digits <= 0) {
    result.whole = "0";
    result.fraction = std::string(static_cast<std::size_t>(-whole_digits), '0') + significant;
  } else if (static_cast<std::size_t>(whole_digits) >= significant.size()) {
    result.whole =
        significant + std::string(static_cast<std::size_t>(whole_digits) - significant.size(), '0');
  } else {
    result.whole = significant.substr(0, static_cast<std::size_t>(whole_digits));
    result.fraction = significant.substr(static_cast<std::size_t>(whole_digits));
  }
  return result;
}

}  // namespace

std::optional<Decimal> round_decimal(double value, std::size_t places) {
  if (!std::isfinite(value)) return std::nullopt;
  const Decimal shortest = shortest_digits(value);
  const std::string& fraction = shortest.fraction;

  std::string digits = shortest.whole + fraction.substr(0, places);
  digits.append(places - std::min(places, fraction.size()), '0');
  if (fraction.size() > places && fraction[places] >= '5' && increment(digits)) digits.insert(0, 1, '1');

  Decimal result;
  result.negative = shortest.negative;
  const std::size_t whole_size = digits.size() - places;
  const std::size_t first = std::min(digits.find_first_not_of('0'), whole_size - 1);
  result.whole = digits.substr(first, whole_size - first);
  result.fraction = digits.substr(whole_size);
  if (result.zero()) result.negative = false;
  return result;
}

}  // namespace kmp27::picture
