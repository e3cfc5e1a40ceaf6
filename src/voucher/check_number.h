// The bank account's next check number for a movement that has none yet, taken and recorded in
// the movement in one step of the database.
#pragma once

#include "check_run/run_state.h"

namespace kmp27::voucher {

// Whether the movement goes on after it (see fail() in database_errors.h).
bool take_check_number(check_run::RunState& state);

}  // namespace kmp27::voucher
