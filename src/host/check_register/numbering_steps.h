// Taking a check number, in statements that are the same on every backend.
#pragma once

#include "check_register/check_taking.h"
#include "db/connection.h"

namespace kmp27::dk71 {

// One transaction (a savepoint inside an open one): a blank MBC.N_CHEQUE of the movement receives the
// account's counter, which advances past it, and the number enters the check register as taken. A
// number the register holds already (a check of the movements it took over) is never handed out
// again: the counter goes on to the next one free. A number the movement holds already enters the
// register as taken too, unless the register holds it. A missing movement or account, a counter at
// its limit, or a number the register holds changes nothing. The movement's row is locked first, so
// a run that waited for it reads the number the other run recorded; the account's row is locked from
// its read to its increment, and only when the movement holds no number yet. A counter that is no
// check number (not a whole number, or below 1) fails as a stored value that is none
// (DbError::invalid_value, naming BCT.CONSECUTIVO and its value), and one at its limit fails with a
// message that names the account; nothing is written for either.
DbError take_check_number(Connection& connection, const CheckRequest& request, CheckTaking& result);

}  // namespace kmp27::dk71
