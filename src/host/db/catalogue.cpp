/*
 * Compares the tables a caller needs with those the database lists through its backend's own
 * query, and returns the absent ones in the order asked.
 */
#include "db/catalogue.h"

#include <set>

#include "db/connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {

DbError missing_tables(Connection& connection, std::span<const std::string_view> wanted,
                       std::vector<std::string>& missing) {
  // Stays empty when the query fails, so the error must be looked at first.
  missing.clear();
  std::vector<std::vector<Value>> rows;
  const DbError error = query_rows(connection, connection.catalogue().table_names, {}, rows);
  if (!error.ok()) return error;
  std::set<std::string> present;
  for (const auto& row : rows) present.insert(text::upper_1252(value_text(row.at(0))));
  for (const std::string_view table : wanted)
    if (!present.contains(std::string(table))) missing.emplace_back(table);
  return {};
}

}  // namespace kmp27::dk71
