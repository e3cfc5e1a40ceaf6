// The voucher's accounting lines: the movement's MBCD rows in item order, each with its account's
// description from the chart of accounts, up to 24 of them.
#pragma once

#include "check_run/run_state.h"

namespace kmp27::voucher {

void fill_accounting_lines(check_run::RunState& state);

}  // namespace kmp27::voucher
