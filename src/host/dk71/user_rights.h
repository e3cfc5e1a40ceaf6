// The rights a user may hold in the permission table (PERMISOS, process codes of one application):
// printing apart from each change of the register and from calibration, as segregation of duties
// asks, and the right to act in another user's name. User codes name the same user whatever the
// case of their letters A to Z and without trailing blanks, since a server's roles are lower case
// where the suite's codes are upper case.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/db_error.h"

namespace kmp27::dk71 {

enum class Right {
  Print,      // "KMP27": print and reprint checks (and list the register, write vouchers)
  Void,       // "KMP27ANU": void printed checks
  Spoil,      // "KMP27DAN": record blank forms destroyed
  Reissue,    // "KMP27REE": void a check and put its movement back to pending
  Confirm,    // "KMP27CON": settle taken checks whose run ended
  Calibrate,  // "KMP27CAL": a printer's calibration and its alignment page
  Administer  // "KMP27ADM": act in another user's name (--user)
};

std::span<const Right> all_rights();
// The process code in PERMISOS.PROCESO.
std::string_view process_code(Right right);
// What the right lets the user do, in Spanish ("anular cheques").
std::string_view right_name(Right right);

// The form of a user code that PERMISOS is matched by: without trailing blanks, letters a to z in
// upper case (as UPPER() folds them in either database).
std::string user_key(std::string_view user);
bool same_user(std::string_view a, std::string_view b);

// The user the database authenticated for this thread's connection (its session role, UTF-8);
// nothing on a database without users of its own (SQLite), where the system's login is the user.
DbError session_user(std::optional<std::string>& user);

// Who the system authenticated in this process (UTF-8), once the program has decided it: the
// journal's permission events and the register's rows name it beside the user acting. Empty until
// set.
void set_authenticated_user(std::string user);
std::string authenticated_user();

}  // namespace kmp27::dk71
