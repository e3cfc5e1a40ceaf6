// Hand-made changes of the register that PostgreSQL's guard refuses, as tests arrange states and
// faults no command makes: there the database's owner makes them with the table's guard off (its
// history and notices still on); elsewhere they are made as they are.
#pragma once

#include <cctype>
#include <string>

namespace kmp27::testing {

template <class Database, class Change>
void around_guard(Database& db, const std::string& table, Change change) {
  std::string trigger = " TRIGGER kmp27_guarda_";
  for (const char c : table) trigger += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (db.is_postgres()) db.exec("ALTER TABLE " + table + " DISABLE" + trigger);
  change();
  if (db.is_postgres()) db.exec("ALTER TABLE " + table + " ENABLE" + trigger);
}

}  // namespace kmp27::testing
