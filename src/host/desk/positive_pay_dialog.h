// The window "Pago positivo": the account, the period of the checks' dates and the file the bank's
// positive-pay CSV goes into. Object names: the window "positivePayDialog", the fields "account",
// "from", "to" and "file", the buttons "export" and "close".
#pragma once

#include <QDialog>
#include <optional>

#include "check_register/check_register.h"
#include "desk/desk_session.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace kmp27::desk {

class AccountChooser;

class PositivePayDialog : public QDialog {
 public:
  PositivePayDialog(DeskSession& session, const std::optional<dk71::BankAccount>& account, QWidget* parent);

 private:
  void export_file();

  DeskSession& session_;
  AccountChooser* account_;
  QDateEdit* from_;
  QDateEdit* to_;
  QLineEdit* file_;
  QLabel* status_;
};

}  // namespace kmp27::desk
