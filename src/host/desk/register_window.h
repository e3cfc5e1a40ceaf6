// The window "Registro de Cheques": one account's register, every number from its first to the
// last its counter handed out with its state, the numbers with no state and the taken ones nobody
// will deliver marked, and the register's changes on the selected lines: Anular, Dañado (the
// selected numbers with no state, as blank forms destroyed), Reemitir, and Impreso or No se
// imprimió for the taken ones nobody will deliver; and the whole register exported as CSV.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "check_register/register_lines.h"
#include "desk/desk_session.h"
#include "desk/register_actions.h"

class QCheckBox;
class QLabel;
class QTableView;

namespace kmp27::desk {

class AccountChooser;
class RegisterTableModel;

class RegisterWindow : public QWidget {
 public:
  // A window of its own, shown and closed with `parent`.
  RegisterWindow(DeskSession& session, const std::optional<dk71::BankAccount>& account, QWidget* parent);
  void show_account(const dk71::BankAccount& account);

 private:
  void load();
  void loaded(const std::string& error);
  std::vector<int> selected_rows() const;
  // The selected lines' checks that `applies` takes, and the others named as left alone.
  std::pair<std::vector<ListedCheck>, QStringList> selected_checks(
      const std::function<bool(const dk71::RegisterLine&)>& applies) const;
  void void_selected();
  void settle_selected(bool printed_well);
  void reissue_selected();
  void spoil_selected();
  void copy_selected() const;
  void export_csv();
  // Before the lines are read again, the selected lines, the current one and the one at the top of
  // the view, by their first number; after, the same lines selected and in view again.
  void keep_view();
  void restore_view();

  DeskSession& session_;
  AccountChooser* account_;
  QCheckBox* gaps_only_;
  QLabel* heading_;
  QLabel* status_;
  QTableView* table_;
  RegisterTableModel* model_;
  struct KeptView {
    std::optional<dk71::BankAccount> account;
    std::set<std::int64_t> selected;
    std::int64_t current = -1;
    std::int64_t top = -1;
  } kept_;
};

}  // namespace kmp27::desk
