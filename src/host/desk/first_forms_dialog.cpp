/*
 * Asks the user to confirm, account by account, the number on the first form in the printer, and
 * returns the numbers by account, or nothing on cancel. A single handler, follow, runs at each
 * change of a number: it works out the last numbers again, gathers the refusals and lets the user
 * print only while there are none. The rules themselves are in last_number and
 * first_number_refusal; the dialog only shows what they answer.
 */
#include "desk/first_forms_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "desk/desk_text.h"
#include "desk/widget_parts.h"

namespace kmp27::desk {
namespace {

QLabel* cell(QWidget* parent, const QString& text, const std::string& name = {}) {
  auto* label = new QLabel(text, parent);
  if (!name.empty()) label->setObjectName(QString::fromStdString(name));
  return label;
}

}  // namespace

std::optional<std::map<std::string, std::int64_t>> ask_first_forms(
    QWidget* parent, const std::vector<AccountForms>& accounts) {
  QDialog dialog(parent);
  dialog.setObjectName("firstFormsDialog");
  dialog.setWindowTitle(QStringLiteral("Primer cheque"));
  auto* layout = new QVBoxLayout(&dialog);
  add_wrapped_text(*layout, &dialog,
                   QStringLiteral("Revise que el primer formulario que está en la impresora tenga el número "
                                  "del primer cheque. Si el formulario tiene un número mayor, corríjalo: los "
                                  "números que se saltan quedan en el registro como «sin usar», por "
                                  "formularios faltantes."));
  auto* grid = new QGridLayout;
  const QString titles[] = {QStringLiteral("Cuenta"), QStringLiteral("Primer cheque"),
                            QStringLiteral("Último cheque"), QStringLiteral("Formularios")};
  for (int column = 0; column < 4; ++column)
    grid->addWidget(cell(&dialog, "<b>" + titles[column] + "</b>"), 0, column);
  std::vector<QSpinBox*> firsts;
  std::vector<QLabel*> lasts;
  for (std::size_t at = 0; at < accounts.size(); ++at) {
    const AccountForms& forms = accounts[at];
    // Row 0 of the grid holds the titles, so account 0 goes in row 1.
    const int row = static_cast<int>(at) + 1;
    const std::string index = std::to_string(at);
    auto* account = cell(&dialog, shown(forms.account.number));
    // Left to itself a QLabel guesses the format, and a number that looked like markup would be
    // shown as rich text.
    account->setTextFormat(Qt::PlainText);
    auto* first = new QSpinBox(&dialog);
    first->setObjectName(QString::fromStdString("first" + index));
    // The register's numbers are the suite's LONG check numbers.
    first->setRange(1, INT_MAX);
    // The box starts at the account's next number, brought into the int range: a `next` of 0 would
    // show as 1. Lower numbers can still be typed, and it is follow that judges them, so the user
    // reads why.
    first->setValue(static_cast<int>(std::clamp<std::int64_t>(forms.next, 1, INT_MAX)));
    grid->addWidget(account, row, 0);
    grid->addWidget(first, row, 1);
    // Created empty; the first call of follow fills it before the window is shown.
    lasts.push_back(cell(&dialog, {}, "last" + index));
    grid->addWidget(lasts.back(), row, 2);
    grid->addWidget(cell(&dialog, QString::number(forms.forms), "forms" + index), row, 3);
    firsts.push_back(first);
  }
  layout->addLayout(grid);
  QLabel* refusal = add_wrapped_text(*layout, &dialog);
  refusal->setObjectName("refusal");
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("&Imprimir"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // Captures the locals by reference, which holds because exec runs inside this function and the
  // signals come while they are alive.
  const auto follow = [&] {
    QStringList refused;
    for (std::size_t at = 0; at < accounts.size(); ++at) {
      const std::int64_t first = firsts[at]->value();
      lasts[at]->setText(QString::number(last_number(accounts[at], first)));
      if (const std::string why = first_number_refusal(accounts[at], first); !why.empty())
        refused << "Cuenta " + shown(accounts[at].account.number) + ": " + shown(why);
    }
    refusal->setText(refused.join('\n'));
    refusal->setVisible(!refused.isEmpty());
    // One refused account blocks the whole batch, since all the numbers are handed back together.
    ok->setEnabled(refused.isEmpty());
  };
  for (QSpinBox* first : firsts) QObject::connect(first, &QSpinBox::valueChanged, &dialog, follow);
  // The values were set before the signals were connected, so the first pass is made by hand; it
  // also refuses a starting number that is not allowed.
  follow();
  if (!firsts.empty()) {
    firsts.front()->setFocus();
    // With the number selected, typing replaces it instead of adding digits to it.
    firsts.front()->selectAll();
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::map<std::string, std::int64_t> confirmed;
  for (std::size_t at = 0; at < accounts.size(); ++at)
    confirmed[accounts[at].account.number] = firsts[at]->value();
  return confirmed;
}

}  // namespace kmp27::desk
