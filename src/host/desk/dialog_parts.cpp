/*
 * Appends shared pieces to a dialog's layout, leaving the widgets it creates to Qt's parent
 * ownership.
 */
#include "desk/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace kmp27::desk {

QLabel* add_wrapped_text(QBoxLayout& layout, QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  layout.addWidget(label);
  return label;
}

void add_closing_buttons(QBoxLayout& layout, QDialog& dialog, QDialogButtonBox& buttons) {
  // The reject role makes a click emit rejected, which the connection below turns into the
  // dialog's reject, as the Escape key does.
  buttons.addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole)->setObjectName("close");
  QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(&buttons);
}

}  // namespace kmp27::desk
