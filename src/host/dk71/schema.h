// The tables and columns of the database, shared by every backend: each backend writes its own
// DDL from this description, and the dictionary takes primary keys from it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalogue.h"
#include "db/connection.h"

namespace kmp27::dk71 {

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

// The schema's table names, in the order of schema_tables().
std::span<const std::string_view> schema_table_names();

// Brings the database up to kSchemaVersion in place, inside the caller's transaction: the tables
// it lacks created, the columns its tables lack added (with their defaults), the indexes made and
// the version recorded. Version 1 is the layout from before the version was recorded; each later
// version adds what the description above holds, so any older database is brought up by adding
// what it lacks. A database of a newer version, or whose version is no number, is refused with
// `code` kNewerSchemaCode and the recorded version as `message`, and nothing changed.
DbError bring_up_schema(Connection& connection);
// bring_up_schema() in a write transaction of its own, taking turns with other connections' schema
// changes.
DbError make_schema(Connection& connection);

// The schema's tables the database lacks, and the version it records (nothing when none).
DbError schema_found(Connection& connection, std::vector<std::string>& missing,
                     std::optional<std::string>& version);

// Sets a setting's VSV row on the connection, adding it when there is none (values in UTF-8).
DbError set_setting(Connection& connection, std::string_view key, std::string_view value,
                    std::string_view description, std::string_view type);

// The tables of the schema that the database lacks.
DbError missing_from(Connection& connection, std::vector<std::string>& missing);

}  // namespace kmp27::dk71
