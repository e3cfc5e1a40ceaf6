// Output that could not be delivered (a print job, an exported page image), or delivered pages
// whose checks the register could not record: the program ends with the exit code that says so,
// and says why on stderr whatever front end showed the run.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::frontend {

// The user is told in a message box; `text` (Windows-1252) is kept as the reason.
void report_undelivered(std::string_view text);
// The same without a message box, for a failure the user has already been shown.
void note_undelivered(std::string_view text);
bool undelivered();
// The first reason kept, Windows-1252; empty while everything was delivered.
std::string undelivered_reason();
void clear_undelivered();

}  // namespace kmp27::frontend
