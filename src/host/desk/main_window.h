// The desk's main window "Cheques": a chooser of the bank account, the filters (pending, printed
// or all; a range of dates; a search over key and payee), the table of the company's movements
// with the count and total of what is listed and of what is selected (and why nothing is listed,
// when nothing is), the actions on the selection, each with its keyboard shortcut, and a menu that
// sorts by each column (Ctrl+1 to Ctrl+0). The table reads the database again after every action
// and whenever another program changed it, keeping the selection where its movements are still
// listed, the current row, and (reading the same listing again) the rows in view.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "desk/batch_forms.h"
#include "desk/desk_session.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace kmp27::desk {

class AccountChooser;
class MovementTableModel;
class RegisterWindow;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(DeskSession& session);

  MovementTableModel& model() { return *model_; }
  QTableView& table() { return *table_; }

 protected:
  // Not while an action runs: its windows need this one's event loop.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* filter_bar();
  void add_actions();
  void apply_filter();
  void reload();
  void reloaded();
  void show_listed();
  void show_selection();
  std::vector<std::string> selected() const;
  std::optional<dk71::BankAccount> account_of_work() const;
  void print(bool reprint);
  // A first printing asks first for each account's first form (when the batch takes numbers).
  void confirm_first_forms(PrintRequest request, const std::vector<AccountForms>& accounts,
                           const std::string& error);
  void start_print(const PrintRequest& request);
  void printed(const PrintOutcome& outcome);
  void write_complete_voucher();
  void open_register();
  void copy_selected();
  // The last action's outcome, shown in full until the next action, with the warning icon for a
  // failure; empty hides the line.
  void show_outcome(const QString& text, bool failure = false);

  DeskSession& session_;
  AccountChooser* account_ = nullptr;
  QComboBox* printing_ = nullptr;
  QCheckBox* from_on_ = nullptr;
  QDateEdit* from_ = nullptr;
  QCheckBox* to_on_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTimer* search_pause_ = nullptr;
  QTableView* table_ = nullptr;
  MovementTableModel* model_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* empty_note_ = nullptr;
  QLabel* outcome_ = nullptr;
  QPointer<RegisterWindow> register_;
  // What was selected before a reload, to select again once the new rows come.
  std::vector<std::string> kept_selection_;
  std::string kept_current_;
  // The row at the top of the view before a reload, by key and by place, to keep the view where it
  // was when the same listing is read again.
  std::string kept_top_;
  int kept_top_row_ = -1;
};

}  // namespace kmp27::desk
