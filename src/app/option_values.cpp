/*
 * Turns the text of command-line options into typed values. The readers are closures that hold a
 * reference to their target, so the target must outlive them; they return an empty string on
 * success or the reason for refusal, and write the target only once the whole value has passed.
 */
#include "option_values.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "text/cp1252.h"

namespace kmp27::app {

bool whole_number(const std::string& value, long& out) {
  const char* end = value.data() + value.size();
  // from_chars takes no leading blank or plus sign. "12a" is refused by the end check although out
  // already holds 12, so callers use out only after true.
  const auto [ptr, ec] = std::from_chars(value.data(), end, out);
  return !value.empty() && ec == std::errc() && ptr == end;
}

std::string cp1252_text(const std::string& value, std::size_t width, bool may_be_empty, std::string& out) {
  const std::optional<std::string> converted = text::cp1252_exactly_from_utf8(value);
  if (!converted) return "tiene un carácter fuera de Windows-1252";
  if (converted->empty() && !may_be_empty) return "no debe estar vacío";
  if (converted->size() > width) return "debe tener a lo sumo " + std::to_string(width) + " caracteres";
  out = *converted;
  return {};
}

ValueReader path_of(std::optional<std::string>& target) {
  return [&target](const std::string& value) -> std::string {
    if (value.empty()) return "no debe estar vacío";
    target = value;
    return {};
  };
}

ValueReader flag(bool& target) {
  return [&target](const std::string&) {
    target = true;
    return std::string();
  };
}

ValueReader font_style_of(std::optional<std::int32_t>& target) {
  return [&target](const std::string& value) -> std::string {
    constexpr long kAttributes = 4096 + 8192 + 16384;
    long n = 0;
    // The remainder by 4096 is the weight: 4796 is 4096 + 700, bold italic, while 4096 alone
    // leaves 0 and is refused.
    if (!whole_number(value, n) || n < 0 || n > kAttributes + 900 || n % 4096 < 100 || n % 4096 > 900)
      return "debe ser un peso de 100 a 900, más 4096 para cursiva, 8192 para subrayado, 16384 para tachado";
    target = static_cast<std::int32_t>(n);
    return {};
  };
}

ValueReader seconds_of(std::chrono::milliseconds& target) {
  return [&target](const std::string& value) -> std::string {
    double seconds = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, seconds);
    // Written as !(seconds > 0) so that NaN, which from_chars accepts, is refused too.
    if (value.empty() || ec != std::errc() || ptr != end || !(seconds > 0) || seconds > 1e6)
      return "debe ser un número positivo de segundos";
    // At least one millisecond: 0.0004 seconds would round to 0.
    target = std::chrono::milliseconds(std::max(1LL, std::llround(seconds * 1000)));
    return {};
  };
}

ValueReader check_answer_of(std::optional<frontend::CheckAnswerSpec>& target) {
  return [&target](const std::string& value) {
    frontend::CheckAnswerSpec spec;
    std::string reason = frontend::parse_check_answer(value, spec);
    if (reason.empty()) target = std::move(spec);
    return reason;
  };
}

ValueReader first_checks_of(std::map<std::string, std::int64_t>& target) {
  return [&target](const std::string& value) -> std::string {
    std::map<std::string, std::int64_t> read;
    // The <= gives a trailing comma one last empty item, which is refused, as is an empty value.
    for (std::size_t start = 0; start <= value.size();) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      const std::string item = value.substr(start, comma - start);
      // The last equals sign splits the item, so an account may contain one.
      const std::size_t equals = item.rfind('=');
      long number = 0;
      if (equals == std::string::npos || equals == 0 || !whole_number(item.substr(equals + 1), number) ||
          number < 1 || number >= INT32_MAX)
        return "debe ser CUENTA=N, N un número de cheque desde 1, varias separadas por comas";
      const std::string account = item.substr(0, equals);
      // target holds the accounts of earlier uses of the option, so a repeat across two uses is
      // caught as well.
      if (read.contains(account) || target.contains(account))
        return "nombra la cuenta " + account + " dos veces";
      read[account] = number;
      start = comma + 1;
    }
    // Merged only after the last item passed; a bad item adds none of its list.
    target.merge(read);
    return {};
  };
}

}  // namespace kmp27::app
