#include "desk/desk_text.h"

#include "picture/amounts.h"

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

}  // namespace kmp27::desk
