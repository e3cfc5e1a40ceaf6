// Reading a row by key into the buffer, and writing the buffer back to the row last read.
#include <array>
#include <span>
#include <string>

#include "dk71/error_state.h"
#include "dk71/file_objects.h"
#include "dk71/read_ahead.h"
#include "dk71/row_values.h"
#include "dk71/schema.h"
#include "dk71/thread_connection.h"

namespace kmp27::dk71 {
namespace {

// The order of the fields is the order of the placeholders: the WHERE clause and the bound values
// both follow it.
struct KeyDef {
  Table table;
  std::span<const std::string_view> fields;
};

constexpr std::string_view kCNSMBC[] = {"CNSMBC"};
constexpr std::string_view kCODIGO[] = {"CODIGO"};
constexpr std::string_view kBCTLLAVE[] = {"BANCO", "CTA_LLAVE2", "CUENTA"};
constexpr std::string_view kCUENTA[] = {"CUENTA"};

KeyDef key_def(Key key) {
  switch (key) {
    case Key::MBCLLAVE0:
      return {Table::MBC, kCNSMBC};
    case Key::BCOLLAVE:
      return {Table::BCO, kCODIGO};
    case Key::BCTLLAVE:
      return {Table::BCT, kBCTLLAVE};
    case Key::CPBLLAVE:
      return {Table::CPB, kCUENTA};
    case Key::FPFLLAVE:
      return {Table::FPF, kCODIGO};
    case Key::PROLLAVE:
      break;
  }
  return {Table::PRO, kCODIGO};
}

// The lookup's result is dereferenced directly, so the schema must define the table under its
// table_name.
const TableDef& table_def(Table table) {
  return *find_table_def(table_name(table));
}

// BCTLLAVE gives " WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?". At least one column is
// needed, or a bare WHERE remains.
std::string where_clause(std::span<const std::string_view> columns) {
  std::string sql = " WHERE ";
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (k > 0) sql += " AND ";
    sql += std::string(columns[k]) + " = ?";
  }
  return sql;
}

// The row fetched into the buffer, as the row last read.
void keep_row(Table table, const std::vector<std::string>& columns, const std::vector<Value>& row) {
  fill_record(table, columns, row);
  // Taken from the row and not from the buffer, so that key fields changed in the buffer later do
  // not send put() to another row.
  file_object(table).last_key = values_of(table_def(table).primary_key, columns, row);
  clear_error();
}

Connection* connection_or_error() {
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection == nullptr) set_database_error(error);
  return connection;
}

}  // namespace

// The key is searched with the values now in the buffer, so the caller fills its key fields first.
// The buffer is written only in keep_row, once a row is in hand.
int try_fetch(Table table, Key key) {
  if (!require_open(table)) return 1;
  const KeyDef def = key_def(key);
  if (def.table != table) {
    set_error(kFileSystemError, "La llave no es de la tabla " + std::string(table_name(table)), "");
    return 1;
  }
  std::vector<Value> key_values;
  for (std::string_view field : def.fields) key_values.push_back(*field_value(table, field));
  // A read-ahead entry answers without a query, also when it holds no row: that the key has none
  // is then already known.
  if (const RowAhead* ahead = row_read_ahead(table, key_values)) {
    if (!ahead->row) {
      set_not_found(table);
      return 1;
    }
    keep_row(table, ahead->columns, *ahead->row);
    return 0;
  }

  Connection* connection = connection_or_error();
  if (connection == nullptr) return 1;
  std::unique_ptr<Cursor> cursor;
  const std::string sql = "SELECT * FROM " + std::string(table_name(table)) + where_clause(def.fields);
  DbError error = connection->run(sql, key_values, cursor);
  std::vector<Value> row;
  if (error.ok() && cursor && cursor->next(row, error)) {
    keep_row(table, cursor->columns(), row);
    return 0;
  }
  // cursor->next also returns false when it fails, so the error decides between "no row" and a
  // database failure.
  if (error.ok()) {
    set_not_found(table);
  } else {
    set_database_error(error);
  }
  return 1;
}

void get(Table table, Key key) {
  try_fetch(table, key);
}

void put(Table table) {
  if (!require_open(table)) return;
  const FileObject& file = file_object(table);
  // Without a row read before there is no key to find the row by, so nothing is sent.
  if (!file.last_key) {
    set_error(kRecordNotFound, "No se ha leído ningún registro de " + std::string(table_name(table)), "");
    return;
  }
  const TableDef& def = table_def(table);
  std::string assignments;
  std::vector<Value> params;
  for (const ColumnDef& column : def.columns) {
    // Key columns are never assigned; the row keeps its key whatever the buffer holds.
    if (is_key_column(def, column.name)) continue;
    std::optional<Value> value = field_value(table, column.name);
    // A column without a field in the record is left out and keeps its stored value.
    if (!value) continue;
    assignments += (assignments.empty() ? "" : ", ") + std::string(column.name) + " = ?";
    params.push_back(std::move(*value));
  }
  if (assignments.empty()) {
    clear_error();
    return;
  }
  // The WHERE placeholders come after those of SET: with two assignments and a one-column key, the
  // key is the third value.
  params.insert(params.end(), file.last_key->begin(), file.last_key->end());

  Connection* connection = connection_or_error();
  if (connection == nullptr) return;
  std::int64_t changes = 0;
  const std::string sql =
      "UPDATE " + std::string(def.name) + " SET " + assignments + where_clause(def.primary_key);
  const DbError error = execute(*connection, sql, params, &changes);
  if (!error.ok()) {
    set_database_error(error);
  } else if (changes == 0) {
    set_not_found(table);
  } else {
    clear_error();
  }
}

}  // namespace kmp27::dk71
