/*
 * Formats a double with two decimals for files or for the screen, both from the digits of
 * round_decimal; NaN and infinities, for which it gives nothing, go through std::to_chars.
 */
#include "picture/amounts.h"

#include <charconv>
#include <optional>

#include "picture/decimal.h"

namespace kmp27::picture {
namespace {

std::string not_finite(double amount) {
  char text[8];
  return std::string(text, std::to_chars(text, text + sizeof text, amount).ptr);
}

}  // namespace

std::string machine_amount(double amount) {
  const std::optional<Decimal> decimal = round_decimal(amount, 2);
  if (!decimal) return not_finite(amount);
  return (decimal->negative ? "-" : "") + decimal->whole + "." + decimal->fraction;
}

std::string screen_amount(double amount) {
  const std::optional<Decimal> decimal = round_decimal(amount, 2);
  if (!decimal) return "$" + not_finite(amount);
  // An amount of -0.001 gets no minus, since round_decimal clears the sign at zero.
  std::string grouped = decimal->negative ? "-$" : "$";
  const std::size_t whole = decimal->whole.size();
  for (std::size_t k = 0; k < whole; ++k) {
    // True where a multiple of three digits remains: 1250000 has seven, so commas precede k = 1
    // and k = 4.
    if (k > 0 && (whole - k) % 3 == 0) grouped += ',';
    grouped += decimal->whole[k];
  }
  return grouped + "." + decimal->fraction;
}

}  // namespace kmp27::picture
