// The program's own lines for a person: refusals, reasons and the run's summary on stderr, what a
// command did on stdout. Each is one line of printable text, whatever a database or the command
// line put into it (text::terminal_text shows control characters as <U+001B>).
#pragma once

#include <string_view>

namespace kmp27::app {

void tell_error(std::string_view line);
void tell_result(std::string_view line);
// What a command did that wrote `output`: on stderr when that is the standard output ("-"), which
// then carries the output alone.
void tell_result(std::string_view line, std::string_view output);

}  // namespace kmp27::app
