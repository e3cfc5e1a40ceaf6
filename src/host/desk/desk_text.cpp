/*
 * Converts between the UTF-8 strings of the data side and the QStrings of the windows, and words
 * amounts, counts and number ranges for the screen.
 */
#include "desk/desk_text.h"

#include "picture/amounts.h"
#include "text/counted.h"

namespace kmp27::desk {

QString shown(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string stored(const QString& text) {
  return text.toStdString();
}

QString amount_text(double amount) {
  return QString::fromStdString(picture::screen_amount(amount));
}

QString counted(long long count, const char* one, const char* many) {
  return QString::fromStdString(text::counted(static_cast<std::size_t>(count), one, many));
}

// Equal ends use the singular: 1001 to 1001 gives `one` and 1001.
QString numbers_text(const QString& one, const QString& many, long long from, long long to) {
  if (from == to) return one + " " + QString::number(from);
  return many + QStringLiteral(" %1 a %2").arg(from).arg(to);
}

}  // namespace kmp27::desk
