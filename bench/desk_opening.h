// The database, its schema and the company of a desk benchmark, opened as the desk opens them, with
// the program's Qt windows installed as the front end.
#pragma once

#include <string>

#include "options.h"

namespace kmp27::bench {

// Fills run.company; the reason when the database or the company cannot be had.
std::string open_desk_database(app::RunOptions& run);

}  // namespace kmp27::bench
