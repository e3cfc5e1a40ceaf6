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

std::string literal(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// NOTIFY is transactional: sent when the changing transaction commits, never when it is rolled
// back, and sent once however many of its statements changed the table. One trigger a statement
// costs the writers no round trip.
std::vector<std::string> change_notice(std::string_view table, std::string_view channel) {
  const std::string name(table);
  return {
      "CREATE OR REPLACE FUNCTION kmp27_aviso_de_cambio() RETURNS trigger LANGUAGE plpgsql AS "
      "$$BEGIN PERFORM pg_notify(TG_ARGV[0], ''); RETURN NULL; END$$",
      "DROP TRIGGER IF EXISTS kmp27_aviso ON " + name,
      "CREATE TRIGGER kmp27_aviso AFTER INSERT OR UPDATE OR DELETE ON " + name +
          " FOR EACH STATEMENT EXECUTE FUNCTION kmp27_aviso_de_cambio(" + literal(channel) + ")",
  };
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
      .change_notice = change_notice,
      .register_guard = postgres_register_guard,
      .session_user = "SELECT session_user",
  };
  return catalogue;
}

}  // namespace kmp27::dk71
