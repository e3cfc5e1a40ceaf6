/*
 * Shows what is about to change and holds the user there until a reason is typed or the window is
 * dismissed. The answer goes back as the return value, and nothing is recorded here.
 */
#include "desk/reason_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kmp27::desk {

std::optional<QString> ask_reason(QWidget* parent, const QString& title, const QString& explanation,
                                  const QStringList& items, const QString& note) {
  // The window lives on the stack and owns the widgets made below, so they go with it when the
  // function returns.
  QDialog dialog(parent);
  dialog.setObjectName("reasonDialog");
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(explanation, &dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("items");
  list->addItems(items);
  // The list is only for reading: it takes neither selection nor focus, so typing stays with the
  // reason.
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(list);
  auto* left_alone = new QLabel(note, &dialog);
  left_alone->setObjectName("note");
  left_alone->setWordWrap(true);
  left_alone->setVisible(!note.isEmpty());
  layout->addWidget(left_alone);
  auto* form = new QFormLayout;
  auto* reason = new QLineEdit(&dialog);
  reason->setObjectName("reason");
  reason->setMinimumWidth(360);
  auto* label = new QLabel(QStringLiteral("&Motivo:"), &dialog);
  label->setBuddy(reason);
  form->addRow(label, reason);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  // The field starts empty and has sent no textChanged yet, so the button has to be disabled by
  // hand at first.
  ok->setEnabled(false);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The register keeps why each check changed: a blank reason says nothing.
  QObject::connect(reason, &QLineEdit::textChanged, ok,
                   [ok](const QString& value) { ok->setEnabled(!value.trimmed().isEmpty()); });
  layout->addWidget(buttons);
  dialog.resize(680, 300);
  reason->setFocus();
  // exec waits here until the window closes; Cancel, Escape and the window's own close button all
  // end as not accepted.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Blanks around the reason are cut: "  roto " comes back as "roto". It cannot be empty, because
  // the button is enabled only while the trimmed text has something in it.
  return reason->text().trimmed();
}

}  // namespace kmp27::desk
