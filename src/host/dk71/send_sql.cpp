// The suite's SQL pass-through: a statement of its dialect sent on a table's connection, and the
// rows of the last SELECT read one by one into the table's buffer.
#include <optional>
#include <string>

#include "db/dialect.h"
#include "dk71/error_state.h"
#include "dk71/file_objects.h"
#include "dk71/held_movement.h"
#include "dk71/read_ahead.h"
#include "dk71/row_values.h"
#include "dk71/schema.h"
#include "dk71/thread_connection.h"
#include "dk71/work_group.h"
#include "journal/journal.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

// A query that opens with another word, such as WITH, does not count. It then takes the plain path
// of run_into() and loses only the reading ahead.
bool is_select(std::string_view sql) {
  return first_word(sql) == "SELECT";
}

// Runs the statement into the table's result set. A select of the lines of the movement this thread
// holds the lock of reads, in the same round trip, the accounts those lines name.
DbError run_into(Connection& connection, Table table, const std::string& sql, FileObject& file) {
  // The lock is this thread's, so without one there is no movement whose accounts could be read.
  // The movement is held in Windows-1252 and has to become UTF-8 before it can be compared with
  // what the database stores.
  const std::optional<std::string> movement = locked_movement();
  if (table != Table::MBCD || !movement || !is_select(sql))
    return connection.run(sql, {}, file.result, &file.changes);
  Statement statement[] = {{sql}};
  ReadsAhead reads = line_reads(text::utf8_from_1252(*movement));
  const DbError error = connection.run_together(statement, reads.statements);
  file.result = std::move(statement[0].rows);
  file.changes = statement[0].changes;
  // Kept only after success, and after connection_for_statement() has emptied the earlier rows;
  // the next use of the connection forgets these in turn.
  if (error.ok()) keep_reads(reads);
  return error;
}

// Each way out before the end leaves its own error set; only a statement that ran clears it. The
// length is checked before the conversion to UTF-8 because capacity counts Windows-1252 bytes: an
// ñ is one byte there and two in UTF-8, so a statement that fits could otherwise seem too long.
void run_statement(Table table, std::string_view statement, std::size_t capacity) {
  if (!require_open(table)) return;
  if (statement.size() > capacity) {
    const std::string text = "La instrucción SQL tiene " + std::to_string(statement.size()) +
                             " caracteres y no cabe en los " + std::to_string(capacity) + " de su campo";
    set_error(kFileSystemError, text, text);
    return;
  }
  const AdaptedStatement adapted = adapt_statement(text::utf8_from_1252(statement));
  if (!adapted.error.empty()) {
    set_error(kFileSystemError, adapted.error, adapted.error);
    return;
  }
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection == nullptr) {
    set_database_error(error);
    return;
  }
  FileObject& file = file_object(table);
  error = grouped_write(*connection, [&] { return run_into(*connection, table, adapted.sql, file); });
  if (!error.ok()) {
    // Drops whatever the attempt left, so that next_row() finds no rows of a statement that
    // failed.
    file.result.reset();
    set_database_error(error);
    return;
  }
  clear_error();
}

}  // namespace

// The old result and count go first, so that a statement refused before it runs cannot leave the
// previous one's rows to next_row() or its count to rows_changed(). The journal entry comes last
// because it records the error text the run has left, failures included.
void send_sql(Table table, std::string_view statement, std::size_t capacity) {
  file_object(table).result.reset();
  file_object(table).changes = 0;
  run_statement(table, statement, capacity);
  journal::write("sql", journal::Object{}
                            .text("table", table_name(table))
                            .text("statement", statement)
                            .text("error", error_state().error_text));
}

std::int64_t rows_changed(Table table) {
  return file_object(table).changes;
}

// Returns 0 with the row in the table's buffer, or 1 with the error set. After the last row the
// result is dropped, and further calls keep answering that there are no more records.
int next_row(Table table) {
  if (!require_open(table)) return 1;
  FileObject& file = file_object(table);
  if (!file.result) {
    set_error(kRecordNotFound, "No hay más registros en " + std::string(table_name(table)), "");
    return 1;
  }
  std::vector<Value> row;
  DbError error;
  // A false answer means either the end of the rows or a failure; only `error` tells which.
  if (!file.result->next(row, error)) {
    file.result.reset();
    if (error.ok()) {
      set_error(kRecordNotFound, "No hay más registros en " + std::string(table_name(table)), "");
    } else {
      set_database_error(error);
    }
    return 1;
  }
  const std::vector<std::string>& columns = file.result->columns();
  fill_record(table, columns, row);
  // Taken from the row as stored, not from the buffer. A SELECT that leaves out part of the key,
  // as one on MBCD without ITEM, leaves no key here.
  file.last_key = values_of(find_table_def(table_name(table))->primary_key, columns, row);
  clear_error();
  return 0;
}

}  // namespace kmp27::dk71
