// The statements that take a check number and draw from a series, the same on every backend; each
// backend runs them inside its own transaction or savepoint.
#pragma once

#include <optional>
#include <string_view>

#include "db/connection.h"

namespace kmp27::dk71 {

// Inside an open transaction: a blank MBC.N_CHEQUE of the movement receives the account's counter,
// which advances past it, and the number enters the check register as taken. A number the register
// holds already (a check of the movements it took over) is never handed out again: the counter
// goes on to the next one free. A number the movement holds already enters the register as taken
// too, unless the register holds it. The reads of the movement and of the account lock their rows,
// the account's only when the movement holds no number yet.
DbError take_check_number_steps(Connection& connection, const CheckRequest& request, CheckTaking& result);

// GCSS.CONSECUTIVO of the prefix, advanced by one in the same statement; nothing for an unknown
// prefix or a series at the largest integer.
DbError next_in_series_step(Connection& connection, std::string_view prefix,
                            std::optional<std::int64_t>& value);

}  // namespace kmp27::dk71
