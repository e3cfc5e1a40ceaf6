// Decimal rounding of doubles, shared by the pictures and the amount in words so that both show the
// same digits for the same value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kmp27::picture {

// A rounded value as decimal digits.
struct Decimal {
  bool negative = false;  // never set for a value that rounded to zero
  std::string whole;      // no leading zeros; "0" for a whole part of zero
  std::string fraction;   // exactly as many digits as places asked for

  bool zero() const { return whole == "0" && fraction.find_first_not_of('0') == std::string::npos; }
};

// `value` rounded to `places` decimals, half away from zero, from its shortest decimal form (the
// fewest digits that read back as the same double), so 2.675 gives 2.68 although the double lies below
// it. Exact for every finite double; nothing for NaN and infinities.
std::optional<Decimal> round_decimal(double value, std::size_t places);

}  // namespace kmp27::picture
