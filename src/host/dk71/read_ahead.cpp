#include "dk71/read_ahead.h"

#include <algorithm>

#include "dk71/connection_settings.h"
#include "dk71/row_values.h"
#include "dk71/schema.h"

namespace kmp27::dk71 {
namespace {

// The rows of `table` whose key column equals a value that `keys` (a query of one column, KEY_VALUE,
// with the movement's key as its parameter) gives; compared as the fetch compares, column to value,
// so that each key's row is the one the fetch would read.
void add_reference(ReadsAhead& reads, Table table, std::string_view key_column, const std::string& keys,
                   const std::string& movement) {
  reads.tables.push_back(table);
  reads.statements.push_back({"SELECT RTRIM(K.KEY_VALUE) AS KMP27_KEY, T.* FROM (" + keys + ") K LEFT JOIN " +
                                  std::string(table_name(table)) + " T ON T." + std::string(key_column) +
                                  " = K.KEY_VALUE",
                              {movement}});
}

bool no_row(Table table, const std::vector<std::string>& columns, const std::vector<Value>& row) {
  const std::optional<std::vector<Value>> key =
      values_of(find_table_def(table_name(table))->primary_key, columns, row);
  return !key ||
         std::ranges::any_of(*key, [](const Value& v) { return std::holds_alternative<std::monostate>(v); });
}

// The rows of one read; nothing when reading them fails.
std::vector<KeptRow> rows_of(Table table, Cursor& rows) {
  std::vector<std::string> columns = rows.columns();
  if (columns.empty()) return {};
  columns.erase(columns.begin());
  std::vector<KeptRow> read;
  std::vector<Value> row;
  DbError error;
  while (rows.next(row, error)) {
    if (row.empty() || !std::holds_alternative<std::string>(row.front())) continue;
    KeptRow one{table, std::move(row.front()), {columns, std::nullopt}};
    row.erase(row.begin());
    if (!no_row(table, columns, row)) one.read.row = std::move(row);
    read.push_back(std::move(one));
  }
  if (!error.ok()) return {};
  return read;
}

}  // namespace

ReadsAhead movement_reads(const std::string& movement) {
  ReadsAhead reads;
  reads.tables.push_back(Table::MBC);
  reads.statements.push_back(
      {"SELECT CAST(? AS TEXT) AS KMP27_KEY, T.* FROM (SELECT 1 AS ONE) O LEFT JOIN MBC T ON T.CNSMBC = ?",
       {movement, movement}});
  const std::string of_movement = " FROM MBC M WHERE M.CNSMBC = ?";
  add_reference(reads, Table::FPF, "CODIGO", "SELECT M.FORMA_PAGO AS KEY_VALUE" + of_movement, movement);
  add_reference(reads, Table::PRO, "CODIGO", "SELECT M.TERCERO AS KEY_VALUE" + of_movement, movement);
  add_reference(reads, Table::BCO, "CODIGO", "SELECT M.BANCO AS KEY_VALUE" + of_movement, movement);
  add_reference(
      reads, Table::BCO, "CODIGO",
      "SELECT P.BANCO AS KEY_VALUE FROM MBC M JOIN PRO P ON P.CODIGO = M.TERCERO WHERE M.CNSMBC = ?",
      movement);
  return reads;
}

ReadsAhead line_reads(const std::string& movement) {
  ReadsAhead reads;
  add_reference(reads, Table::CPB, "CUENTA",
                "SELECT DISTINCT L.CUENTA AS KEY_VALUE FROM MBCD L WHERE L.CNSMBC = ?", movement);
  return reads;
}

void keep_reads(ReadsAhead& reads) {
  Session& current = session();
  current.reads_from = current_database();
  for (std::size_t k = 0; k < reads.statements.size(); ++k) {
    Statement& read = reads.statements[k];
    if (!read.error.ok() || !read.rows) continue;
    for (KeptRow& row : rows_of(reads.tables[k], *read.rows))
      if (row_read_ahead(row.table, std::span(&row.key, 1)) == nullptr)
        current.reads_ahead.push_back(std::move(row));
  }
}

const RowAhead* row_read_ahead(Table table, std::span<const Value> key) {
  // A movement's few rows: looked through one by one. A fetch after set_database() named another
  // database asks that one.
  const Session& current = session();
  if (key.size() != 1 || current.reads_ahead.empty() || current.reads_from != current_database())
    return nullptr;
  const auto found = std::ranges::find_if(
      current.reads_ahead, [&](const KeptRow& row) { return row.table == table && row.key == key.front(); });
  return found != current.reads_ahead.end() ? &found->read : nullptr;
}

}  // namespace kmp27::dk71
