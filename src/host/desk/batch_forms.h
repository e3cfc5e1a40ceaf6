// The check forms a first printing of a batch needs from each account, as the desk shows them
// before the print so that the clerk can match the first number with the first form in the
// printer: the account's counter, how many movements of the batch take a number from it, and the
// numbers the register holds from the counter on, which the taking passes over.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check_register/check_register.h"

namespace kmp27::desk {

struct AccountForms {
  dk71::BankAccount account;
  std::int64_t next = 0;  // BCT.CONSECUTIVO
  std::size_t forms = 0;
  std::vector<std::int64_t> held{};  // the register's numbers from `next` on, ascending
};

// The movements of `keys` (as stored, UTF-8) that a first printing numbers from their account's
// counter: pending, of `company`, with no check number yet, a third party the suppliers hold and a
// payment form whose kind `pays_by_check` accepts (unset: none). By account, for the accounts
// that have a counter; through this thread's connection.
dk71::DbError batch_forms(std::span<const std::string> keys, std::string_view company,
                          const std::function<bool(std::string_view kind)>& pays_by_check,
                          std::vector<AccountForms>& accounts);

// The numbers from `first` up that the register does not hold: the one the account's last form of
// the batch takes.
std::int64_t last_number(const AccountForms& forms, std::int64_t first);
// Why `first` cannot be the account's first number (Spanish), or empty: below the counter, one the
// register holds, or further past the counter than a skip may go.
std::string first_number_refusal(const AccountForms& forms, std::int64_t first);

}  // namespace kmp27::desk
