// The tables and columns of the database, shared by every backend: each backend writes its own
// DDL from this description, and the dictionary takes primary keys from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dk71/backend.h"

namespace kmp27::dk71 {

enum class ColumnType { Text, Integer, Real, Date };

struct ColumnDef {
  std::string_view name;
  ColumnType type;
};

struct TableDef {
  std::string_view name;
  std::span<const ColumnDef> columns;
  std::span<const std::string_view> primary_key;
};

std::span<const TableDef> schema_tables();
// The table of that name (exact, upper case); null when the schema has none.
const TableDef* find_table_def(std::string_view name);
bool is_key_column(const TableDef& table, std::string_view column);

// CREATE TABLE IF NOT EXISTS for every table, and the index of the pending-movements query, with
// each backend's type for a column.
std::vector<std::string> create_schema_statements(std::string_view (*column_type)(ColumnType));

// The tables of the schema that `table_names` (a query whose first column names every table of
// the database) does not list; names compare in upper case.
DbError missing_from(Connection& connection, std::string_view table_names, std::vector<std::string>& missing);

}  // namespace kmp27::dk71
