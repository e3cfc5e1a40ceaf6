// The voucher's accounting lines: the movement's MBCD rows in item order, each with its account's
// description from the chart of accounts, up to 24 of them.
#pragma once

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Whether the movement goes on after it (see fail() in database_errors.h).
bool fill_accounting_lines(Preparation& state);
// The user told that the movement's page shows only part of its accounting lines, which its
// complete voucher (kmp27 voucher) lists; nothing when the grid holds them all. Told once the
// movement's writes are done: no transaction waits while a person reads.
void tell_lines_beyond_grid(const Preparation& state);

}  // namespace kmp27::voucher
