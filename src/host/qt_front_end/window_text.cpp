/*
 * Converts texts between the module's Windows-1252 bytes and Qt's strings, going through UTF-8 in
 * both directions.
 */
#include "qt_front_end/window_text.h"

#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::qt_front_end {

QString window_text(std::string_view cp1252) {
  return QString::fromStdString(text::utf8_from_1252(text::trim_right(cp1252)));
}

std::optional<std::string> field_text(const QString& text) {
  return text::cp1252_exactly_from_utf8(text.toStdString());
}

}  // namespace kmp27::qt_front_end
