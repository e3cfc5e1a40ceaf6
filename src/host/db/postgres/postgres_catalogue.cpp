#include "db/postgres/postgres_backend.h"

namespace kmp27::dk71 {
namespace {

// Text is bpchar (character without a length): its comparisons ignore trailing blanks, as SQLite's
// COLLATE RTRIM does, so keys, PERMISOS and the module's filters match the suite's blank-padded
// values; COLLATE "C" sorts by bytes. Integers are 64-bit, as SQLite's are.
std::string_view column_type(ColumnType type) {
  switch (type) {
    case ColumnType::Text:
      return "bpchar COLLATE \"C\" NOT NULL DEFAULT ''";
    case ColumnType::Integer:
      return "bigint NOT NULL DEFAULT 0";
    case ColumnType::Real:
      return "double precision NOT NULL DEFAULT 0";
    case ColumnType::Date:
      return "date";
  }
  return "text";
}

}  // namespace

// Tables are looked up on the search path, as the module's unqualified names find them.
const Catalogue& postgres_catalogue() {
  static const Catalogue catalogue = {
      .table_names = "SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') AND pg_table_is_visible(oid)",
      .column_names =
          "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT "
          "attisdropped",
      .column_type = column_type,
      // Any key, as long as no other part of the database uses it: 0x4B4D503237534348, "KMP27SCH".
      .schema_turn = "SELECT pg_advisory_xact_lock(5426081302658106184)",
      .session_user = "SELECT session_user",
  };
  return catalogue;
}

}  // namespace kmp27::dk71
