// SIGINT, SIGTERM and SIGHUP end a run as cleanly as ending it at a stop message: no transaction
// commits any more (what the open movement wrote is undone by the database), the end actions run
// (the page folder removed, the text file closed), the journal ends with an `end` event that names
// the signal, and the process exits with 128 + the signal's number.
#pragma once

namespace kmp27::app {

// Call before any other thread starts: the three signals are blocked in every thread and taken by
// one thread of their own.
void end_on_signals();

}  // namespace kmp27::app
