// The movement's observations cut at their CR LF breaks into the ten observation lines.
#pragma once

#include "check_run/run_state.h"

namespace kmp27::voucher {

void count_line_breaks(check_run::RunState& state);
void split_observations(check_run::RunState& state);

}  // namespace kmp27::voucher
