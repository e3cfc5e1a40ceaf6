// The program's end in the middle of a run, at a stop message or on a signal: what the run must
// still do (its end actions, the journal's last line) and then the exit, at once.
#pragma once

#include <string_view>

namespace kmp27::app {

// Installed as the front ends' program end before any command runs.
[[noreturn]] void end_in_mid_run(int exit_code, std::string_view reason);

}  // namespace kmp27::app
