/*
 * Builds the whole text in memory, the titles first, and hands it to the system clipboard in one
 * call, replacing what was there.
 */
#include "desk/clipboard_rows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace kmp27::desk {
namespace {

QString line(const QStringList& cells) {
  static const QRegularExpression separators(QStringLiteral("[\t\r\n]"));
  QStringList clean;
  // Each separator becomes a blank of its own: a cell "a\r\nb" keeps its column and reads as "a",
  // two blanks, "b".
  for (const QString& cell : cells) clean << QString(cell).replace(separators, QStringLiteral(" "));
  return clean.join('\t') + '\n';
}

QString rows_text(const QStringList& titles, const std::vector<QStringList>& rows) {
  QString text = line(titles);
  for (const QStringList& row : rows) text += line(row);
  return text;
}

}  // namespace

void copy_rows(const QStringList& titles, const std::vector<QStringList>& rows) {
  QGuiApplication::clipboard()->setText(rows_text(titles, rows));
}

}  // namespace kmp27::desk
