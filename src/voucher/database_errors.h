// How the voucher preparation reacts to failures: a missing row stays silent, a database error
// raises a stop message (the user ends the program or goes on). While a first printing's writes
// are open the failure is held instead: the movement stops there, its transaction is rolled back,
// and only then is the user told.
#pragma once

#include <string>
#include <string_view>

#include "dk71/dictionary.h"
#include "voucher/preparation.h"

namespace kmp27::voucher {

// Tells `failure` now and returns true: the user went on, and so does the movement. While the
// movement's writes are open it is held instead (the first one held is the one told) and false
// says that the movement stops.
bool fail(Preparation& state, MovementFailure failure);
// The held failure, told once the movement's writes are rolled back.
void tell(const MovementFailure& failure);
// A stop message with `text`, told now or held as above.
bool stop(Preparation& state, std::string text);
// The movement in the MBC buffer is refused for a stored value its check cannot be printed from:
// message "DATO NO VALIDO EN MOVIMIENTO " + key + ": " + `field` (the column, and what it holds
// when that can be shown), told or held as above. Always false: the movement stops.
bool refuse_value(Preparation& state, std::string_view field);

// try fetch; a database error (not a missing row) raises "ERROR AL LEER " + table + ... and then
// counts as no row. Returns 0 when the row was found.
int try_fetch(Preparation& state, dk71::Table table, dk71::Key key);
// get by key, with the same handling; true when the row was found.
bool get_by_key(Preparation& state, dk71::Table table, dk71::Key key);

// Sends a statement of the voucher preparation from its buffer of `capacity` bytes; when the
// error text is not empty afterwards, raises `stop_prefix` + error text + "  " + error code.
// Returns whether the movement goes on, as fail().
bool send_update(Preparation& state, dk71::Table table, std::string_view statement, std::size_t capacity,
                 std::string_view stop_prefix);

// Error text, two blanks, error code: the tail of every stop text.
std::string error_tail();

}  // namespace kmp27::voucher
