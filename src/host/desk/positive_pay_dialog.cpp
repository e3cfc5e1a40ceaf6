/*
 * Shows a form for a bank account, a period and a file name, and writes the positive-pay file from
 * them. The constructor fills in starting values and connects the export button to export_file.
 * That method checks the fields and asks about an existing file while still on the window thread,
 * then gives session_.act two callbacks: the first checks the right and writes the file, the
 * second reports on the status line. The first works on values copied from the fields and touches
 * no widget.
 */
#include "desk/positive_pay_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "check_register/register_export.h"
#include "desk/account_chooser.h"
#include "desk/action_rights.h"
#include "desk/desk_text.h"
#include "desk/widget_parts.h"
#include "qt_front_end/file_chooser.h"
#include "qt_front_end/replace_question.h"

namespace kmp27::desk {
namespace {

// The format set here is only for display: export_file converts the date itself to ISO text, so
// changing what the user sees does not change what the export receives.
QDateEdit* date_box(QWidget* parent, const char* name, const QDate& date) {
  auto* box = new QDateEdit(date, parent);
  box->setObjectName(name);
  box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  box->setCalendarPopup(true);
  return box;
}

}  // namespace

PositivePayDialog::PositivePayDialog(DeskSession& session, const std::optional<dk71::BankAccount>& account,
                                     QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName("positivePayDialog");
  setWindowTitle(QStringLiteral("Pago positivo"));
  auto* layout = new QVBoxLayout(this);
  add_wrapped_text(
      *layout, this,
      QStringLiteral(
          "El archivo para el banco con los cheques emitidos (impresos o reimpresos) y los anulados "
          "(anulados, dañados o sin usar) de la cuenta, fechados en el periodo. Los tomados quedan "
          "fuera: aún no se sabe si llegaron al papel."));
  auto* form = new QFormLayout;
  account_ = new AccountChooser(session.reads(), false, this);
  account_->setObjectName("account");
  // With no account given, the chooser keeps the state it was built with, and export_file refuses
  // until it yields an account.
  if (account) account_->choose(*account);
  const QDate today = QDate::currentDate();
  // The period starts as the current month so far: opened on 17 May, it runs from 1 May to 17 May.
  // Both ends come from one reading of the clock, so they cannot fall on either side of midnight.
  from_ = date_box(this, "from", QDate(today.year(), today.month(), 1));
  to_ = date_box(this, "to", today);
  file_ = new QLineEdit(QStringLiteral("pago-positivo.csv"), this);
  file_->setObjectName("file");
  auto* choose = new QPushButton(QStringLiteral("Elegi&r..."), this);
  connect(choose, &QPushButton::clicked, this, [this] {
    // The chooser only fills in the name. DontAsk leaves the question about replacing a file to
    // export_file, which would otherwise ask a second time.
    const QString name =
        qt_front_end::choose_file_to_write(this, QStringLiteral("Archivo de pago positivo"), file_->text(),
                                           QStringLiteral("CSV (*.csv)"), qt_front_end::Overwrite::DontAsk);
    // An empty name means nothing was chosen; the name already in the field stays.
    if (!name.isEmpty()) file_->setText(name);
  });
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(file_);
  file_row->addWidget(choose);
  form->addRow(QStringLiteral("Cuen&ta:"), account_);
  form->addRow(QStringLiteral("&Desde:"), from_);
  form->addRow(QStringLiteral("&Hasta:"), to_);
  // A row of a field and a button gets no buddy from the form: Alt+A goes to the file's name.
  auto* file_label = new QLabel(QStringLiteral("&Archivo:"), this);
  file_label->setBuddy(file_);
  form->addRow(file_label, file_row);
  layout->addLayout(form);
  status_ = add_outcome_line(*layout, this, "status");
  auto* buttons = new QDialogButtonBox(this);
  // ActionRole makes the button box emit neither accepted nor rejected, so an export leaves the
  // window open with its outcome on the status line.
  QPushButton* write = buttons->addButton(QStringLiteral("&Exportar"), QDialogButtonBox::ActionRole);
  write->setObjectName("export");
  write->setDefault(true);
  add_closing_buttons(*layout, *this, *buttons);
  connect(write, &QPushButton::clicked, this, [this] { export_file(); });
}

void PositivePayDialog::export_file() {
  const std::optional<dk71::BankAccount> account = account_->account();
  const QString file = file_->text().trimmed();
  // Equal dates pass, giving a period of one day. A file name of blanks alone is empty after
  // trimming and is refused here.
  if (!account || file.isEmpty() || from_->date() > to_->date())
    return tell_outcome(
        *status_, QStringLiteral("Elija la cuenta, un periodo cuyo inicio no pase de su fin, y el archivo."));
  // A name typed or chosen is asked about alike, once, before anything is written.
  if (QFileInfo::exists(file) && !qt_front_end::replacing_allowed(this, windowTitle(), {file}))
    return tell_outcome(*status_, QStringLiteral("No se escribió el archivo: %1 se conserva.").arg(file));
  tell_outcome(*status_, QStringLiteral("Escribiendo el archivo…"));
  // The job owns copies of the account, dates and path, so editing the fields while it runs does
  // not alter the export. The actions are held by reference and must outlive the job.
  session_.act<check_register::ExportOutcome>(
      this,
      [account = *account, from = stored(from_->date().toString(Qt::ISODate)),
       to = stored(to_->date().toString(Qt::ISODate)), path = stored(file),
       untouchable = session_.setup().untouchable, &actions = session_.actions()] {
        // The right is checked inside the job, just before the write, and a missing one travels
        // back as an ordinary refusal.
        if (std::string missing = missing_now(actions, dk71::Right::Print); !missing.empty())
          return check_register::ExportOutcome{.refusal = std::move(missing)};
        return check_register::export_positive_pay(account, from, to, path, untouchable);
      },
      [this, file](check_register::ExportOutcome outcome) {
        if (!outcome.refusal.empty())
          return tell_outcome(*status_, "No se escribió el archivo: " + shown(outcome.refusal), true);
        QString text = counted(static_cast<long long>(outcome.listed), "cheque escrito", "cheques escritos") +
                       " en " + file + ".";
        // Taken checks are reported even though the export succeeded, because they are not in the
        // file; with none taken, the sentence is left off.
        if (outcome.taken > 0)
          text += " " + counted(static_cast<long long>(outcome.taken), "tomado quedó", "tomados quedaron") +
                  QStringLiteral(" fuera: la próxima impresión de la cuenta pregunta por ellos.");
        tell_outcome(*status_, text);
      });
}

}  // namespace kmp27::desk
