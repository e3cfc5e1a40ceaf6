/*
 * Cuts a message at its first ": " and reads the rest as groups of one account each, refusing the
 * whole text when one group does not fit.
 */
#include "qt_front_end/check_list_text.h"

#include <QRegularExpression>

namespace kmp27::qt_front_end {

std::optional<CheckListText> check_list_text(const QString& text) {
  // For "111-1 700-702, 705" the captures are "111-1" and "700-702, 705"; the second is split
  // again below.
  static const QRegularExpression account(QStringLiteral(R"(^([^ ;,]+) (\d+(?:-\d+)?(?:, \d+(?:-\d+)?)*)$)"));
  const qsizetype colon = text.indexOf(QStringLiteral(": "));
  if (colon < 0) return std::nullopt;
  CheckListText list{.heading = text.left(colon + 1), .lines = {}};
  for (const QString& part : text.mid(colon + 2).split(QStringLiteral("; "))) {
    const QRegularExpressionMatch match = account.match(part);
    if (!match.hasMatch()) return std::nullopt;
    for (const QString& numbers : match.captured(2).split(QStringLiteral(", ")))
      list.lines << match.captured(1) + ' ' + numbers;
  }
  return list;
}

}  // namespace kmp27::qt_front_end
