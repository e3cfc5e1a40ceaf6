// Output that could not be delivered (a print job, an exported page image): the user is told in a
// message box, and the program ends with the exit code that says so.
#pragma once

#include <string_view>

namespace kmp27::frontend {

void report_undelivered(std::string_view text);
bool undelivered();
void clear_undelivered();

}  // namespace kmp27::frontend
