/*
 * Asks before existing files are replaced, and builds a dated file name to propose instead of a
 * remembered one.
 */
#include "qt_front_end/replace_question.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kmp27::qt_front_end {
namespace {

// A batch of page images may hold hundreds of files: the question names a few and counts the rest.
constexpr qsizetype kNamed = 5;

// Needs at least one file. For 7 files the text gives the count 7, names the first 5 and adds a
// line for the other 2; for exactly 5 that line is left out.
QString question_text(const QStringList& existing) {
  if (existing.size() == 1) return QStringLiteral("Ya existe %1.\n\u00bfReemplazarlo?").arg(existing.front());
  QString text =
      QStringLiteral("Ya existen %1 archivos:\n").arg(existing.size()) + existing.mid(0, kNamed).join('\n');
  if (existing.size() > kNamed) text += QStringLiteral("\ny %1 m\u00e1s").arg(existing.size() - kNamed);
  return text + QStringLiteral("\n\u00bfReemplazarlos?");
}

}  // namespace

bool replacing_allowed(QWidget* parent, const QString& title, const QStringList& existing) {
  if (existing.isEmpty()) return true;
  QMessageBox box(QMessageBox::Question, title, question_text(existing), QMessageBox::NoButton, parent);
  box.setObjectName("replaceQuestion");
  QPushButton* replace = box.addButton(QStringLiteral("&Reemplazar"), QMessageBox::AcceptRole);
  replace->setObjectName("replace");
  QPushButton* keep = box.addButton(QStringLiteral("&No reemplazar"), QMessageBox::RejectRole);
  keep->setObjectName("keep");
  box.setDefaultButton(keep);
  // Escape or closing the box counts as keep, so only the replace button itself gives true.
  box.setEscapeButton(keep);
  box.exec();
  return box.clickedButton() == replace;
}

QString fresh_base(const QString& remembered, const QDateTime& now, int attempt) {
  const QFileInfo given(remembered);
  QString name = "cheques-" + now.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
  if (attempt > 1) name += QStringLiteral("-%1").arg(attempt);
  // Only the part after the last dot is carried over.
  if (!given.suffix().isEmpty()) name += "." + given.suffix();
  // For a bare name path() would give ".", so the folder stays empty and the result is bare too.
  const QString folder = remembered.contains('/') ? given.path() + "/" : QString();
  return folder + name;
}

}  // namespace kmp27::qt_front_end
