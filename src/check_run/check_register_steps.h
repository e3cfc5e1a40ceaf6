// The run's side of the check register: the run makes itself known before it takes a number, asks
// about the checks that earlier runs left unconfirmed on the accounts it prints from, records what
// its delivery gave each page's check, and asks how this run's checks printed.
#pragma once

#include "check_run/run_state.h"

namespace kmp27::check_run {

// Before the selection. False when the run cannot make itself known (the run is refused and told):
// its numbers would look like those of a run that died.
bool start_check_register(RunState& state);
// Once the report has closed: the checks of the pages delivered (the print accepted, or for
// "MetaFile" the page exported) printed or reprinted in one transaction; those of pages that
// reached no paper given back (see dk71::give_back_checks), told in the journal, the summary and,
// after a delivery that failed, a message. Then the question about this run's delivered checks.
void finish_check_register(RunState& state);
void end_check_register();

}  // namespace kmp27::check_run
