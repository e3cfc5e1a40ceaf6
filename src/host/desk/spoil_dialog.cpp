/*
 * Asks for a range of blank forms and the reason they are spoiled, in a modal dialog that starts
 * from a suggestion. The fields enable the accept button through one shared check, so an accepted
 * answer has its ends in order and a reason that is not blank. It records nothing itself: the
 * answer goes back to the caller, or nothing after a cancel.
 */
#include "desk/spoil_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace kmp27::desk {
namespace {

QSpinBox* number_box(QWidget* parent, const char* name, std::int64_t value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // The register's numbers are the suite's LONG check numbers.
  box->setRange(1, INT_MAX);
  // The value is clamped while still 64 bits wide, as the cast could change one past INT_MAX. The
  // 0 of an empty suggestion becomes 1.
  box->setValue(static_cast<int>(std::clamp<std::int64_t>(value, 1, INT_MAX)));
  return box;
}

}  // namespace

std::optional<SpoiledForms> ask_spoiled_forms(QWidget* parent, const QString& account,
                                              std::optional<std::int64_t> next,
                                              const SpoiledForms& suggested) {
  QDialog dialog(parent);
  dialog.setObjectName("spoilDialog");
  dialog.setWindowTitle(QStringLiteral("Formularios dañados"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(
      QStringLiteral(
          "Cuenta %1. Los números de los formularios en blanco dañados o perdidos se anotan en el registro "
          "como «sin usar»; solo se aceptan números que el registro aún no tenga. %2")
          .arg(account,
               next ? QStringLiteral("El siguiente número de la cuenta es %1; si el rango lo incluye, "
                                     "la cuenta sigue después del último.")
                          .arg(*next)
                    : QStringLiteral("La cuenta no tiene consecutivo.")),
      &dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  QSpinBox* from = number_box(&dialog, "from", suggested.from);
  QSpinBox* to = number_box(&dialog, "to", suggested.to);
  auto* reason = new QLineEdit(suggested.reason, &dialog);
  reason->setObjectName("reason");
  reason->setMinimumWidth(320);
  form->addRow(QStringLiteral("&Desde el número:"), from);
  form->addRow(QStringLiteral("&Hasta el número:"), to);
  form->addRow(QStringLiteral("&Motivo:"), reason);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Captures by reference are sound here because the connections end with the dialog, which lives
  // inside this call.
  const auto follow = [&] {
    // Equal ends are allowed, for a single form: 41 to 41 passes, 42 to 41 does not.
    ok->setEnabled(!reason->text().trimmed().isEmpty() && from->value() <= to->value());
  };
  QObject::connect(reason, &QLineEdit::textChanged, &dialog, follow);
  QObject::connect(from, &QSpinBox::valueChanged, &dialog, follow);
  QObject::connect(to, &QSpinBox::valueChanged, &dialog, follow);
  // The signals come with changes, so this first call sets the button for the suggested values;
  // with an empty reason it starts disabled.
  follow();
  layout->addWidget(buttons);
  reason->setFocus();
  // Closing the window or pressing Escape counts as a cancel too.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return SpoiledForms{from->value(), to->value(), reason->text().trimmed()};
}

}  // namespace kmp27::desk
