#include "movement_key.h"

#include <optional>

#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::app {

std::string movement_key(std::string_view utf8, std::string& cp1252) {
  const std::string_view key = text::trim_right(utf8);
  if (key.empty()) return "empty";
  const std::optional<std::string> converted = text::cp1252_exactly_from_utf8(key);
  if (!converted) return "has a character outside Windows-1252";
  if (converted->size() > kKeyWidth) return "longer than " + std::to_string(kKeyWidth) + " characters";
  cp1252 = *converted;
  return {};
}

}  // namespace kmp27::app
