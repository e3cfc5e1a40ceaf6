// A statement's parameter or a column's value, and how a value reads as text or as a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kmp27::dk71 {

// Texts are UTF-8.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// A value as text (NULL: empty; numbers in their shortest decimal form), as an integer (a real is
// cut toward zero; text must be an integer) and as a real; nothing when it is no number.
// whole_number takes only a value that is a whole number as it stands.
std::string value_text(const Value& value);
std::optional<std::int64_t> value_integer(const Value& value);
std::optional<double> value_real(const Value& value);
std::optional<std::int64_t> whole_number(const Value& value);

}  // namespace kmp27::dk71
