// The tables and columns of the database, shared by every backend: each backend writes its own
// DDL from this description, and the dictionary takes primary keys from it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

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

// What a backend tells of its own catalogue and types, for bringing a database up to this schema.
struct Catalogue {
  std::string_view table_names;   // a query whose first column names every table of the database
  std::string_view column_names;  // a query, its one parameter a table's name: first column its columns
  std::string_view (*column_type)(ColumnType);
};

// Brings the database up to kSchemaVersion in place, inside the caller's transaction: the tables
// it lacks created, the columns its tables lack added (with their defaults), the indexes made and
// the version recorded. Version 1 is the layout from before the version was recorded; each later
// version adds what the description above holds, so any older database is brought up by adding
// what it lacks. A database of a newer version, or whose version is no number, is refused with
// `code` kNewerSchemaCode and the recorded version as `message`, and nothing changed.
DbError bring_up_schema(Connection& connection, const Catalogue& catalogue);

// The schema's tables the database lacks, and the version it records (nothing when none).
DbError schema_found(Connection& connection, std::string_view table_names, std::vector<std::string>& missing,
                     std::optional<std::string>& version);

// Sets a setting's VSV row on the connection, adding it when there is none (values in UTF-8).
DbError set_setting(Connection& connection, std::string_view key, std::string_view value,
                    std::string_view description, std::string_view type);

// The tables of the schema that `table_names` (a query whose first column names every table of
// the database) does not list; names compare in upper case.
DbError missing_from(Connection& connection, std::string_view table_names, std::vector<std::string>& missing);

}  // namespace kmp27::dk71
