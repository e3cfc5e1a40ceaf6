// The host's own queries: permissions, settings, series and the movements a run can select. They
// are not the module's statements, so they are not journaled; every value is a bound parameter.
#include <string>

#include "dk71/database.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "dk71/work_group.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

// Trailing blanks go before the conversion, so a value padded to its field's length binds as the
// bare text: "ABC  " is sent as "ABC".
Value parameter(std::string_view cp1252) {
  return text::utf8_from_1252(text::trim_right(cp1252));
}

// Without a connection the statement is skipped and the error from thread_connection is what comes
// back. Both kinds of failure pass through shown_failure, so callers must not add the lock-wait
// note again.
DbError query(std::string_view sql, std::span<const Value> params, std::vector<std::vector<Value>>& rows) {
  DbError error;
  Connection* connection = thread_connection(error);
  if (connection != nullptr) error = query_rows(*connection, sql, params, rows);
  return shown_failure(error);
}

// The first column's texts as stored (UTF-8), without trailing blanks.
DbError stored_texts_of_first_column(std::string_view sql, std::span<const Value> params,
                                     std::vector<std::string>& texts) {
  texts.clear();
  std::vector<std::vector<Value>> rows;
  const DbError status = query(sql, params, rows);
  // Runs on whatever rows are there, even after a failure, so callers look at the status before
  // relying on the list.
  for (const auto& row : rows) texts.push_back(std::string(text::trim_right(value_text(row.at(0)))));
  return status;
}

// For callers that work in Windows-1252: the texts are trimmed as UTF-8 first, then converted in
// place.
DbError texts_of_first_column(std::string_view sql, std::span<const Value> params,
                              std::vector<std::string>& texts) {
  const DbError status = stored_texts_of_first_column(sql, params, texts);
  for (std::string& value : texts) value = text::cp1252_from_utf8(value);
  return status;
}

}  // namespace

// The list is emptied before connecting, so an empty list means that no table is missing only when
// the returned status is ok.
DbError missing_tables(std::vector<std::string>& missing) {
  missing.clear();
  DbError error;
  Connection* connection = thread_connection(error);
  if (connection != nullptr) error = connection->missing_tables(missing);
  return shown_failure(error);
}

// Connects to the given url with creation allowed instead of using this thread's connection, so it
// does not depend on which database the thread is working with.
DbError create_schema(const std::string& url) {
  DbError error;
  const auto connection = connect(url, {.lock_timeout = lock_timeout(), .create = true}, error);
  if (connection) error = connection->create_schema();
  return shown_failure(error);
}

DbError has_permission(std::string_view user, std::string_view application, std::string_view process,
                       bool& granted) {
  std::vector<std::vector<Value>> rows;
  const Value params[] = {parameter(user), parameter(application), parameter(process)};
  const DbError status =
      query("SELECT 1 FROM PERMISOS WHERE USUARIO = ? AND APLICACION = ? AND PROCESO = ?", params, rows);
  // A failed query denies: permission needs both an ok status and a matching row.
  granted = status.ok() && !rows.empty();
  return status;
}

// The value stays empty for an unknown key, for a blank stored text and for a failure; only the
// status tells the failure from the other two.
DbError read_setting(std::string_view key, std::optional<std::string>& value) {
  value.reset();
  std::vector<std::vector<Value>> rows;
  const Value params[] = {parameter(key)};
  const DbError status = query("SELECT VALOR FROM VSV WHERE CLAVE = ?", params, rows);
  if (status.ok() && !rows.empty()) {
    std::string stored = text::cp1252_from_utf8(value_text(rows.front().at(0)));
    if (!text::is_blank(stored)) value = std::move(stored);
  }
  return status;
}

// Inserts the key or, when it exists, overwrites its value, description and type with those of the
// refused insert (`excluded`). Callers must therefore pass all three, since an empty description
// replaces the stored one.
DbError write_setting(std::string_view key, std::string_view value, std::string_view description,
                      std::string_view type) {
  const Value params[] = {parameter(key), parameter(value), parameter(description), parameter(type)};
  DbError error;
  Connection* connection = thread_connection(error);
  if (connection != nullptr)
    error = execute(
        *connection,
        "INSERT INTO VSV (CLAVE, VALOR, DESCRIPCION, TIPO) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (CLAVE) DO UPDATE SET VALOR = excluded.VALOR, DESCRIPCION = excluded.DESCRIPCION, "
        "TIPO = excluded.TIPO",
        params);
  return shown_failure(error);
}

// Draws inside grouped_write, on this thread's connection. The prefix is converted but not
// trimmed, unlike the parameters of the other queries, so trailing blanks in it count.
DbError next_in_series(std::string_view prefix, std::optional<std::int64_t>& value) {
  value.reset();
  DbError error;
  Connection* connection = thread_connection(error);
  if (connection != nullptr)
    error = grouped_write(*connection,
                          [&] { return connection->next_in_series(text::utf8_from_1252(prefix), value); });
  // The caller tells a failed draw from an unknown series by the error state.
  if (error.ok()) {
    clear_error();
  } else {
    // Takes the error before shown_failure has changed it, because set_database_error adds the
    // lock-wait note itself; the note then appears once here and once in the returned copy.
    set_database_error(error);
  }
  return shown_failure(error);
}

DbError movement_companies(std::vector<std::string>& companies) {
  return texts_of_first_column("SELECT DISTINCT COMPANIA FROM MBC ORDER BY COMPANIA", {}, companies);
}

// Keys come back in UTF-8 as stored, whereas movement_companies returns Windows-1252; a company
// taken from there fits here, since parameter() converts it back.
DbError pending_movements(std::string_view company, std::vector<std::string>& keys) {
  const Value params[] = {parameter(company)};
  return stored_texts_of_first_column(
      "SELECT CNSMBC FROM MBC WHERE COMPANIA = ? AND ESTADO <> '1' ORDER BY CNSMBC", params, keys);
}

}  // namespace kmp27::dk71
