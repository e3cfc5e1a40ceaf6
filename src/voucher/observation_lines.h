// The movement's observations cut at their CR LF breaks into the ten observation lines.
#pragma once

#include "voucher/preparation.h"

namespace kmp27::voucher {

void count_line_breaks(Preparation& state);
void split_observations(Preparation& state);

}  // namespace kmp27::voucher
