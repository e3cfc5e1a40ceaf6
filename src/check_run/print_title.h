// What a run's print is called, so that a job in the queue or a PDF in a folder says which checks
// it holds: "Cheques 110-123456-78 1001–1008", each account with its first and last number.
#pragma once

#include <string>
#include <vector>

#include "check_run/run_state.h"

namespace kmp27::check_run {

// UTF-8; accounts in the order their first check came, "Cheques" alone when no page carries one.
std::string print_title(const PageChecks& checks);

}  // namespace kmp27::check_run
