#include "dk71/postgres_backend.h"
#include "dk71/schema.h"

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

std::vector<std::string> postgres_schema_statements() {
  return create_schema_statements(column_type);
}

}  // namespace kmp27::dk71
