// The users the program's commands act as in tests: the one the database authenticates (the
// session role on a server, the login name on SQLite), and the rights the tests' databases grant.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "db/catalogue.h"
#include "db/connection.h"
#include "dk71/user_rights.h"

namespace kmp27::testing {

// Who a command reaching this connection's database is authenticated as.
inline std::string authenticated_on(dk71::Connection& connection) {
  const std::string_view sql = connection.catalogue().session_user;
  if (sql.empty()) {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : std::to_string(::geteuid());
  }
  std::vector<std::vector<dk71::Value>> rows;
  if (!dk71::query_rows(connection, sql, {}, rows).ok() || rows.empty()) return {};
  return dk71::value_text(rows.front().front());
}

// Grants `user` each of `rights` in TESORERIA; returns the first failure.
inline dk71::DbError grant(dk71::Connection& connection, const std::string& user,
                           const std::vector<dk71::Right>& rights) {
  for (const dk71::Right right : rights) {
    const dk71::Value row[] = {user, std::string(dk71::process_code(right))};
    if (dk71::DbError error =
            dk71::execute(connection, "INSERT INTO PERMISOS VALUES (?, 'TESORERIA', ?)", row);
        !error.ok())
      return error;
  }
  return {};
}

// What the tests' commands need to name their users with --user: the authenticated user may act for
// others.
inline dk71::DbError let_act_for_others(dk71::Connection& connection) {
  return grant(connection, authenticated_on(connection), {dk71::Right::Administer});
}

}  // namespace kmp27::testing
