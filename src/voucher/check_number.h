// The bank account's next check number for a movement that has none yet, taken and recorded in
// the movement in one step of the database.
#pragma once

#include <optional>
#include <string>

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Whether the movement goes on after it (see fail() in database_errors.h). A number taken is kept in
// state.taken_check until the movement's page is passed on.
bool take_check_number(Preparation& state);

// The name the check is made out to: the other beneficiary when the movement names one, else the
// third party's name (Windows-1252, as stored).
std::string check_payee();

// The account a movement in the MBC buffer is paid from.
dk71::BankAccount movement_account();
// The check a movement in the MBC buffer carries: its account and number, when the number is one the
// register keeps (digits only).
std::optional<dk71::CheckRef> movement_check();

}  // namespace kmp27::voucher
