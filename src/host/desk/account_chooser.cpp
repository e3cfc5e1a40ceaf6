/*
 * Fills a combo box with bank accounts read in the background. Until they arrive the box is
 * disabled, holds a placeholder and account() gives nothing. show_accounts then replaces the
 * placeholder, keeps accounts_ in the order of the items and sets ready_, which opens the way to
 * account() and the change callback. A failed read leaves the box disabled with the error as its
 * only item.
 */
#include "desk/account_chooser.h"

#include <QPointer>
#include <QSignalBlocker>

#include "desk/desk_text.h"

namespace kmp27::desk {

AccountChooser::AccountChooser(Worker& reads, bool with_all, QWidget* parent)
    : QComboBox(parent), with_all_(with_all) {
  setMinimumContentsLength(40);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  addItem(QStringLiteral("Leyendo cuentas…"));
  setEnabled(false);
  // Clearing and refilling the list also moves the current index; ready_ is still false then, so
  // the callback stays quiet.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (ready_ && changed_) changed_();
  });
  // The read works on its own vector and carries only a QPointer, which turns null if the chooser
  // is destroyed meanwhile.
  reads.post([self = QPointer<QObject>(this)] {
    std::vector<dk71::ListedBankAccount> accounts;
    const dk71::DbError status = dk71::listed_bank_accounts(accounts);
    deliver(self, [self, accounts = std::move(accounts), error = status.message] {
      static_cast<AccountChooser*>(self.data())->show_accounts(accounts, error);
    });
  });
}

void AccountChooser::show_accounts(const std::vector<dk71::ListedBankAccount>& accounts,
                                   const std::string& error) {
  clear();
  if (!error.empty()) {
    addItem("No se pudieron leer las cuentas: " + shown(error));
    return;
  }
  if (with_all_) addItem(QStringLiteral("Todas las cuentas"));
  for (const dk71::ListedBankAccount& listed : accounts) {
    const dk71::BankAccount& account = listed.account;
    // Account and item are added in the same pass, because account() finds one by the position of
    // the other.
    accounts_.push_back(account);
    addItem(shown(account.number) + " · " +
            (listed.bank_name.empty() ? "banco " + shown(account.bank) : shown(listed.bank_name)) + " (" +
            shown(account.key2) + ")");
  }
  setEnabled(true);
  ready_ = true;
  if (wanted_) {
    const QSignalBlocker quiet(this);
    choose(*wanted_);
  }
  if (changed_) changed_();
}

std::optional<dk71::BankAccount> AccountChooser::account() const {
  // With "Todas las cuentas" at index 0 the accounts start at 1: index 3 is accounts_[2], and
  // index 0 becomes -1, which gives nothing.
  const int position = currentIndex() - (with_all_ ? 1 : 0);
  if (!ready_ || position < 0 || position >= static_cast<int>(accounts_.size())) return std::nullopt;
  return accounts_[static_cast<std::size_t>(position)];
}

void AccountChooser::choose(const dk71::BankAccount& account) {
  if (!ready_) {
    wanted_ = account;
    return;
  }
  wanted_.reset();
  for (std::size_t k = 0; k < accounts_.size(); ++k)
    if (accounts_[k] == account) setCurrentIndex(static_cast<int>(k) + (with_all_ ? 1 : 0));
}

}  // namespace kmp27::desk
