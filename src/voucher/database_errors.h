// How the voucher preparation reacts to the dictionary's error state: a missing row stays silent,
// a database error raises a stop message (the user ends the program or goes on).
#pragma once

#include <string>
#include <string_view>

#include "dk71/dictionary.h"

namespace kmp27::voucher {

// try fetch; a database error (not a missing row) raises "ERROR AL LEER " + table + ... and then
// counts as no row. Returns 0 when the row was found.
int try_fetch(dk71::Table table, dk71::Key key);
// get by key, with the same handling; true when the row was found.
bool get_by_key(dk71::Table table, dk71::Key key);

// Sends a statement of the voucher preparation from its buffer of `capacity` bytes; when the
// error text is not empty afterwards, raises `stop_prefix` + error text + "  " + error code.
void send_update(dk71::Table table, std::string_view statement, std::size_t capacity,
                 std::string_view stop_prefix);

// Error text, two blanks, error code: the tail of every stop text.
std::string error_tail();

}  // namespace kmp27::voucher
