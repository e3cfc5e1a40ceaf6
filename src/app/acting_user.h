// Who acts in a command: the user the system authenticated (on PostgreSQL the connection's session
// role, on SQLite the login name of the effective user id), or the user --user names when that is
// the same user or the authenticated one holds the right to act for others (KMP27ADM), so that
// reaching the database is not enough to pass the permission check as someone else.
#pragma once

#include <string>
#include <string_view>

#include "dk71/user_rights.h"

namespace kmp27::app {

// On the database set for the process. `user` (Windows-1252) is the named user when `named`, and
// receives the authenticated one otherwise; the authenticated user is set for the journal and the
// register (dk71::set_authenticated_user). Returns the one line that refuses, "kmp27: COMMAND: ...",
// or empty.
std::string settle_acting_user(std::string_view command, bool named, std::string_view application,
                               std::string& user);

// Whether `user` holds `right` in the application, the permission event journaled: empty, or the
// refusal (UTF-8, one line, naming the user, the process code and what it lets do).
std::string missing_right(std::string_view user, std::string_view application, dk71::Right right);

// For the commands without --user (calibrate, align): the authenticated user must hold `right` in
// the suite's application, TESORERIA. 0, or the exit code with its line printed (1: the user could
// not be told, 2: the right is missing).
int check_own_right(std::string_view command, dk71::Right right);

}  // namespace kmp27::app
