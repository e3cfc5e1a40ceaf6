// Output that could not be delivered (a print job, an exported page image), or delivered pages
// whose checks the register could not record: the run's outcome says so (frontend/run_scope.h),
// and the program ends with the exit code that says so and says why on stderr whatever front end
// showed the run.
#pragma once

#include <string_view>

namespace kmp27::frontend {

// The user is told in a message box; the first `text` (Windows-1252) the run is told is its
// outcome's reason.
void report_undelivered(std::string_view text);
// The same without a message box, for a failure the user has already been shown.
void note_undelivered(std::string_view text);

}  // namespace kmp27::frontend
