// Which payment forms the check run pays with a check, for the program's windows that count the
// check forms a batch needs before it prints.
#pragma once

#include <string_view>

namespace kmp27::check_run {

// True for a payment form kind (FPF.TIPO, as stored) whose movements the run prints a check for.
bool pays_by_check(std::string_view kind);

}  // namespace kmp27::check_run
