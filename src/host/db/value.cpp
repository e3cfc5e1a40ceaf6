/*
 * Converts a Value by asking the variant for one alternative after another; what none of them
 * turns into a result, NULL included, ends as empty text or as nothing.
 */
#include "db/value.h"

#include <charconv>
#include <cmath>

namespace kmp27::dk71 {

std::string value_text(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    // The shortest form of a double takes at most 24 characters, as -2.2250738585072014e-308 does,
    // so to_chars cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
    return std::string(buffer, result.ptr);
  }
  return {};
}

std::optional<std::int64_t> value_integer(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) {
    // int64 ends near 9.223e18 and casting a double beyond it is undefined, so such values,
    // infinities and NaN stop here.
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*d);
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    std::int64_t n = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), n);
    // The whole text must be consumed: "12" gives 12, while "12 " and "1.5" give nothing.
    if (result.ec == std::errc() && result.ptr == s->data() + s->size()) return n;
  }
  return std::nullopt;
}

std::optional<double> value_real(const Value& value) {
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&value)) {
    double d = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), d);
    if (result.ec == std::errc() && result.ptr == s->data() + s->size()) return d;
  }
  return std::nullopt;
}

std::optional<std::int64_t> whole_number(const Value& value) {
  // 1500.0 passes and 1500.5 does not; NaN, unequal even to itself, is refused here too.
  if (const auto* d = std::get_if<double>(&value); d != nullptr && std::trunc(*d) != *d) return std::nullopt;
  return value_integer(value);
}

}  // namespace kmp27::dk71
