// What a backend tells of its own catalogue and column types, so that a schema described once can
// be made and checked on any of them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_error.h"

namespace kmp27::dk71 {

class Connection;

enum class ColumnType { Text, Integer, Real, Date };

struct Catalogue {
  std::string_view table_names;   // a query whose first column names every table of the database
  std::string_view column_names;  // a query, its one parameter a table's name: first column its columns
  std::string_view (*column_type)(ColumnType);
  // A statement that makes schema changes of several connections take turns, inside a write
  // transaction; empty where a write transaction holds the whole database.
  std::string_view schema_turn;
  // The statements that make every committed change of `table` tell the connections watching
  // `channel` (Connection::changed_elsewhere), from inside the changing transaction; none where
  // they read the database's own data version instead.
  std::vector<std::string> (*change_notice)(std::string_view table, std::string_view channel);
  // The statements that make the database itself refuse changes of the check register no command
  // makes, keep a history of its changes and a clerk's role with only what the program uses; none
  // where the database has no users of its own to keep apart.
  std::vector<std::string> (*register_guard)();
  // A query whose one row names the user the server authenticated for this connection; empty where
  // the database has no users of its own (the system's login is the user there).
  std::string_view session_user;
};

// The tables of `wanted` (upper case) that the connection's database does not hold; names compare in
// upper case.
DbError missing_tables(Connection& connection, std::span<const std::string_view> wanted,
                       std::vector<std::string>& missing);

}  // namespace kmp27::dk71
