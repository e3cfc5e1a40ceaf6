// Readers of option values for the parser's tables. Each returns a function that takes the value
// as given and stores it in its target, or returns why the value is bad (target left unchanged).
// A target is the value's type or an optional of it.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/check_confirmation.h"

namespace kmp27::app {

using ValueReader = std::function<std::string(const std::string&)>;

template <typename T>
struct value_of {
  using type = T;
};
template <typename T>
struct value_of<std::optional<T>> {
  using type = T;
};

bool whole_number(const std::string& value, long& out);

// A whole number from min to max.
template <typename Target>
ValueReader number_in(Target& target, long min, long max, std::string reason = {}) {
  if (reason.empty()) reason = "debe ser de " + std::to_string(min) + " a " + std::to_string(max);
  return [&target, min, max, reason](const std::string& value) -> std::string {
    long n = 0;
    if (!whole_number(value, n) || n < min || n > max) return reason;
    target = static_cast<typename value_of<Target>::type>(n);
    return {};
  };
}

// A text bound for a field of `width` characters, stored in Windows-1252.
std::string cp1252_text(const std::string& value, std::size_t width, bool may_be_empty, std::string& out);

template <typename Target>
ValueReader text_of(Target& target, std::size_t width, bool may_be_empty = false) {
  return [&target, width, may_be_empty](const std::string& value) {
    std::string converted;
    std::string reason = cp1252_text(value, width, may_be_empty, converted);
    if (reason.empty()) target = converted;
    return reason;
  };
}

// A file or folder name, kept as given.
ValueReader path_of(std::optional<std::string>& target);
ValueReader flag(bool& target);
// A font style: a weight of 100 to 900 plus the attribute bits.
ValueReader font_style_of(std::optional<std::int32_t>& target);
ValueReader seconds_of(std::chrono::milliseconds& target);
// all, none or the numbers of the checks that printed well.
ValueReader check_answer_of(std::optional<frontend::CheckAnswerSpec>& target);
// ACCOUNT=N[,ACCOUNT=N...]: the first check number of each account; repeated, it adds accounts.
ValueReader first_checks_of(std::map<std::string, std::int64_t>& target);

// One of a few words.
template <typename Target>
ValueReader choice(
    Target& target,
    std::initializer_list<std::pair<std::string_view, typename value_of<Target>::type>> names) {
  std::vector<std::pair<std::string_view, typename value_of<Target>::type>> table(names);
  return [&target, table](const std::string& value) -> std::string {
    std::string listed;
    for (const auto& [name, meaning] : table) {
      if (value == name) {
        target = meaning;
        return {};
      }
      listed += (listed.empty() ? "" : " o ") + std::string(name);
    }
    return "debe ser " + listed;
  };
}

}  // namespace kmp27::app
