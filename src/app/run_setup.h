// What the suite does before it calls the check run: the database, the selection, the globals and
// the journal, from the run's options.
#pragma once

#include <string>

#include "options.h"

namespace kmp27::app {

// Returns the error line, or nothing once the check run may be called: GLO:QGCIG holds the keys,
// the WQN: and GLO: globals are set and the journal (when asked for) is open.
std::string prepare_run(const RunOptions& options);

}  // namespace kmp27::app
