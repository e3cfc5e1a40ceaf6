// First printings: the movement marked as printed, and the voucher's document number drawn from
// the series "PCIG" and written into the movement and all its accounting lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check_run/run_state.h"

namespace kmp27::voucher {

void update_status(check_run::RunState& state);
void number_voucher(check_run::RunState& state);

// Today's day number followed by the clock value, never the same twice in a process: when the
// clock has not moved past the last value given, it waits until it has.
std::string day_and_clock_number();

// The voucher number a reprint shows: digits only with at least 8 digits (leading zeros), never
// cut; any other stored number as it stands; blank stays blank.
std::string reprint_number(std::string_view stored);

}  // namespace kmp27::voucher
