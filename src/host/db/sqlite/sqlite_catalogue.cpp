#include "db/sqlite/sqlite_backend.h"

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

// Readers look at the file's data version, which every commit moves.
std::vector<std::string> change_notice(std::string_view, std::string_view) {
  return {};
}

// Whoever may write the file may write anything in it: there are no roles to keep apart.
std::vector<std::string> register_guard() {
  return {};
}

}  // namespace

const Catalogue& sqlite_catalogue() {
  static const Catalogue catalogue = {
      .table_names = "SELECT name FROM sqlite_schema WHERE type = 'table'",
      .column_names = "SELECT name FROM pragma_table_info(?)",
      .column_type = column_type,
      .schema_turn = {},
      .change_notice = change_notice,
      .register_guard = register_guard,
      .session_user = {},
  };
  return catalogue;
}

}  // namespace kmp27::dk71
