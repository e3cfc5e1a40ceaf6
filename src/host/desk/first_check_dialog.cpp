/*
 * Works out which check numbers a batch will take from each account's counter, and lets the user
 * raise the first one before printing. forms_to_print groups the rows by account and asks the
 * database for each range; ask_first_checks shows those ranges and hands back the first numbers by
 * account, or nothing on cancel. The dialog reads nothing from the database itself, so the ranges
 * have to be read before it opens.
 */
#include "desk/first_check_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace kmp27::desk {
namespace {

// The range keeps its width as the first number moves: with 1001 to 1004, a first of 1010 gives a
// last of 1004 + 9 = 1013.
QString forms_text(const AccountForms& forms, std::int64_t first) {
  const std::int64_t last = forms.last + (first - forms.first);
  const QString numbers = forms.forms == 1 ? QStringLiteral("cheque %1").arg(first)
                                           : QStringLiteral("cheques %1 a %2").arg(first).arg(last);
  return QStringLiteral("Cuenta %1: %2, %3")
      .arg(QString::fromStdString(forms.account), numbers,
           forms.forms == 1 ? QStringLiteral("1 formulario")
                            : QStringLiteral("%1 formularios").arg(forms.forms));
}

}  // namespace

FormsToPrint forms_to_print(const std::vector<dk71::MovementRow>& rows) {
  // A vector searched from the start, not a map, keeps the accounts in the order met.
  std::vector<std::pair<dk71::BankAccount, std::size_t>> counted;
  for (const dk71::MovementRow& row : rows) {
    // Printed rows and rows that already hold a check number take none from the counter.
    if (row.printed || !row.check_number.empty()) continue;
    auto found = std::ranges::find(counted, row.account, &std::pair<dk71::BankAccount, std::size_t>::first);
    if (found == counted.end())
      counted.emplace_back(row.account, 1);
    else
      ++found->second;
  }
  FormsToPrint out;
  for (const auto& [account, forms] : counted) {
    std::optional<dk71::NumbersAhead> ahead;
    // A failure on one account drops those already gathered, so the caller gets either the full
    // list or an error.
    if (const dk71::DbError error = dk71::numbers_ahead(account, forms, ahead); !error.ok())
      return {.accounts = {}, .error = error.message};
    // An account with no counter takes no number: the run tells the user.
    if (ahead) out.accounts.push_back({account.number, ahead->first, ahead->last, forms});
  }
  return out;
}

std::optional<std::map<std::string, std::int64_t>> ask_first_checks(
    QWidget* parent, const std::vector<AccountForms>& accounts) {
  QDialog dialog(parent);
  dialog.setObjectName("firstCheckDialog");
  dialog.setWindowTitle(QStringLiteral("Primer cheque"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(QStringLiteral("Compare el número del primer formulario de la impresora con el "
                                         "primer cheque de cada cuenta. Si es mayor, corríjalo: los números "
                                         "que se saltan quedan «sin usar», como formularios faltantes."),
                          &dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  std::vector<QSpinBox*> boxes;
  for (const AccountForms& forms : accounts) {
    auto* label = new QLabel(forms_text(forms, forms.first), &dialog);
    label->setObjectName(QString::fromStdString("forms_" + forms.account));
    // A spin box holds an int, so the 64-bit counter is clamped to 1 … INT_MAX - 1 before the
    // cast.
    auto* box = new QSpinBox(&dialog);
    box->setObjectName(QString::fromStdString("first_" + forms.account));
    // Below the counter no number is free; the run checks again as it takes the number.
    box->setRange(static_cast<int>(std::clamp<std::int64_t>(forms.first, 1, INT_MAX - 1)), INT_MAX - 1);
    box->setValue(box->minimum());
    QObject::connect(box, &QSpinBox::valueChanged, label,
                     [label, forms](int value) { label->setText(forms_text(forms, value)); });
    form->addRow(label);
    form->addRow(QStringLiteral("Primer &formulario en la impresora:"), box);
    boxes.push_back(box);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (!boxes.empty()) boxes.front()->setFocus();
  // The dialog is a local that owns its widgets, so the boxes can still be read after exec
  // returns.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::map<std::string, std::int64_t> chosen;
  // boxes[k] belongs to accounts[k], as both follow the order of the loop above.
  for (std::size_t k = 0; k < accounts.size(); ++k) chosen[accounts[k].account] = boxes[k]->value();
  return chosen;
}

}  // namespace kmp27::desk
