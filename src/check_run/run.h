// The check run: permission, tables, output device, progress window and report, the selection,
// export and preview, and one shut-down path whatever the exit. The request states everything the
// run reads of its caller, and the outcome everything it did; the program calls it for each print.
#pragma once

#include "frontend/run_outcome.h"
#include "frontend/run_request.h"

namespace kmp27::check_run {

using frontend::RunOutcome;
using frontend::RunRequest;

// One run at a time in a process: a call waits for the one going on. `request.front_end` shows
// the run's windows until it returns.
[[gnu::visibility("default")]] RunOutcome run(const RunRequest& request);

}  // namespace kmp27::check_run
