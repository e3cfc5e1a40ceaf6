// The module's texts are Windows-1252 bytes; Qt's are Unicode.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace kmp27::qt_front_end {

// Trailing blanks of the fixed-width fields are not shown.
QString window_text(std::string_view cp1252);

// Nothing when some character has no Windows-1252 byte.
std::optional<std::string> field_text(const QString& text);

}  // namespace kmp27::qt_front_end
