// JSON string literals for the journal.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::journal {

// Appends `utf8` as a quoted JSON string: quotes and backslashes escaped, control characters as
// \u00XX, and any byte that does not start a valid UTF-8 sequence written as '?', so every line
// of the journal is valid UTF-8 whatever its texts held.
void append_json_string(std::string& out, std::string_view utf8);

}  // namespace kmp27::journal
