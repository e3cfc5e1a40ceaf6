#include "dk71/schema.h"
#include "dk71/sqlite_backend.h"

namespace kmp27::dk71 {
namespace {

// RTRIM compares bytes after dropping trailing blanks: keys and the module's filters match the
// suite's blank-padded values, and the order stays that of the bytes.
std::string_view column_type(ColumnType type) {
  switch (type) {
    case ColumnType::Text:
      return "TEXT NOT NULL DEFAULT '' COLLATE RTRIM";
    case ColumnType::Integer:
      return "INTEGER NOT NULL DEFAULT 0";
    case ColumnType::Real:
      return "REAL NOT NULL DEFAULT 0";
    case ColumnType::Date:
      return "DATE";
  }
  return "TEXT";
}

}  // namespace

std::vector<std::string> sqlite_schema_statements() {
  std::vector<std::string> statements;
  for (const TableDef& table : schema_tables()) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (";
    for (const ColumnDef& column : table.columns) {
      sql += std::string(column.name) + " " + std::string(column_type(column.type)) + ", ";
    }
    sql += "PRIMARY KEY (";
    for (std::size_t k = 0; k < table.primary_key.size(); ++k) {
      if (k > 0) sql += ", ";
      sql += table.primary_key[k];
    }
    sql += "))";
    statements.push_back(std::move(sql));
  }
  statements.emplace_back("CREATE INDEX IF NOT EXISTS MBC_COMPANIA_ESTADO ON MBC (COMPANIA, ESTADO)");
  return statements;
}

}  // namespace kmp27::dk71
