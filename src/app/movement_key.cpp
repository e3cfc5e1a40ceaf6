/*
 * Checks a UTF-8 key against the width and character set of the key field and converts it;
 * movement_key adds the refusal of an empty key to what carried_key does.
 */
#include "movement_key.h"

#include <optional>

#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::app {

std::string carried_key(std::string_view utf8, std::string& cp1252) {
  const std::string_view key = text::trim_right(utf8);
  // The field ends at a NUL: the key would be cut there onto another.
  if (key.find('\0') != std::string_view::npos) return "tiene un carácter NUL";
  const std::optional<std::string> converted = text::cp1252_exactly_from_utf8(key);
  if (!converted) return "tiene un carácter fuera de Windows-1252";
  // Measured after conversion, one byte a character: an ñ, two bytes in UTF-8, counts once.
  if (converted->size() > dk71::kMovementKeyWidth)
    return "pasa de " + std::to_string(dk71::kMovementKeyWidth) + " caracteres";
  cp1252 = *converted;
  return {};
}

std::string movement_key(std::string_view utf8, std::string& cp1252) {
  if (text::trim_right(utf8).empty()) return "está vacía";
  return carried_key(utf8, cp1252);
}

}  // namespace kmp27::app
