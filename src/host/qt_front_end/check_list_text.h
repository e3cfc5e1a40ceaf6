// A message that ends in a list of checks, "CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: 111-1 700-702,
// 705; 222-2 800", read back as its heading and one check (or run of checks) a line, each with its
// account, so a long list can be shown in a list instead of a wrapped paragraph.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kmp27::qt_front_end {

struct CheckListText {
  QString heading;    // up to and with the ":"
  QStringList lines;  // "111-1 700-702", "111-1 705", "222-2 800"
};

// Nothing when the text after its first ": " is not a list of checks.
std::optional<CheckListText> check_list_text(const QString& text);

}  // namespace kmp27::qt_front_end
