// Rows copied to the clipboard as a spreadsheet takes them: a line of column titles, then one line
// per row, cells separated by tabs (a tab or line break inside a cell becomes a blank).
#pragma once

#include <QStringList>
#include <vector>

namespace kmp27::desk {

void copy_rows(const QStringList& titles, const std::vector<QStringList>& rows);

}  // namespace kmp27::desk
