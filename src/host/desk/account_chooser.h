// A chooser of the bank accounts the checks are drawn on: "110-123456-78 · BANCO ANDINO DE
// COLOMBIA (CTE)", by number, with "Todas las cuentas" first where the window can show every
// account at once. It reads the accounts on the read thread and shows them when they come.
#pragma once

#include <QComboBox>
#include <functional>
#include <optional>
#include <vector>

#include "desk/movement_list.h"
#include "desk/worker.h"

namespace kmp27::desk {

class AccountChooser : public QComboBox {
 public:
  AccountChooser(Worker& reads, bool with_all, QWidget* parent);

  // Nothing: "Todas las cuentas", or no account yet.
  std::optional<dk71::BankAccount> account() const;
  void choose(const dk71::BankAccount& account);
  // Called when the user, or choose(), changes the account, and once the accounts have come.
  void on_change(std::function<void()> callback) { changed_ = std::move(callback); }

 private:
  void show_accounts(const std::vector<dk71::ListedBankAccount>& accounts, const std::string& error);

  bool with_all_;
  bool ready_ = false;
  std::vector<dk71::BankAccount> accounts_;
  std::optional<dk71::BankAccount> wanted_;  // chosen before the accounts came
  std::function<void()> changed_;
};

}  // namespace kmp27::desk
