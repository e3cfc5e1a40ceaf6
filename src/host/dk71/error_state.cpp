/*
 * Keeps one error record per thread, set as a whole so that its code, text and file error belong
 * to the same failure. Messages come in as UTF-8 and only set_error turns them into Windows-1252.
 * The lock-wait note is put in front by database_message, which the error state and the returned
 * failures share.
 */
#include "dk71/error_state.h"

#include <string>

#include "db/dialect.h"
#include "text/cp1252.h"

namespace kmp27::dk71 {
namespace {

thread_local ErrorState state;

// Whole seconds are shown as such: 3000 ms gives "3 s", 1500 ms gives "1500 ms".
std::string lock_wait_note() {
  const auto ms = lock_timeout().count();
  const std::string amount = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  return "Se agotó la espera de " + amount + " por el bloqueo de otro proceso: ";
}

}  // namespace

const ErrorState& error_state() {
  return state;
}

void clear_error() {
  state = {};
}

void set_error(int code, std::string_view text_utf8, std::string_view file_error_utf8) {
  state.error_code = code;
  state.error_text = text::cp1252_from_utf8(text_utf8);
  state.file_error = text::cp1252_from_utf8(file_error_utf8);
}

void set_not_found(Table table) {
  set_error(kRecordNotFound, "Registro no encontrado en " + std::string(table_name(table)), "");
}

void set_not_open(Table table) {
  set_error(kFileNotOpen, "Archivo no abierto: " + std::string(table_name(table)), "");
}

std::string database_message(const DbError& error) {
  return (error.lock_timeout ? lock_wait_note() : std::string()) + error.message;
}

// The lock_timeout flag stays set, so a second pass would put the wait note in front twice.
DbError shown_failure(DbError error) {
  if (!error.ok()) error.message = database_message(error);
  return error;
}

std::string refused_table(const DbError& error, std::string_view otherwise) {
  std::string table = statement_table(error.statement);
  return table.empty() ? std::string(otherwise) : table;
}

void set_database_error(const DbError& error) {
  if (error.invalid_value) {
    set_error(kInvalidValue, error.message, error.message);
    return;
  }
  const std::string text = database_message(error);
  set_error(kFileSystemError, text, error.code.empty() ? text : text + " (" + error.code + ")");
}

}  // namespace kmp27::dk71
