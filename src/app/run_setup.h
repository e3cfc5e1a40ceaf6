// What the suite does before it calls the check run: the database, the selection, the globals and
// the journal, from the run's options.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace kmp27::app {

// Returns the error line, or nothing once the check run may be called: GLO:QGCIG holds the keys,
// the WQN: and GLO: globals are set and the journal (when asked for) is open. `left_out` holds a
// message (Windows-1252) for each movement of --pending left out because the key field cannot hold
// its key whole, to be shown before the check run.
std::string prepare_run(const RunOptions& options, std::vector<std::string>& left_out);

}  // namespace kmp27::app
