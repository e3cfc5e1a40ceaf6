// The host's own queries: permissions, settings, series and the movements a run can select. They
// are not the module's statements, so they are not journaled; every value is a bound parameter.
#include <memory>
#include <string>

#include "dk71/schema.h"

#include "db/connect.h"
#include "dk71/database.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "dk71/user_rights.h"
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

DbError query(std::string_view sql, std::span<const Value> params, std::vector<std::vector<Value>>& rows) {
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr) error = query_rows(*connection, sql, params, rows);
  return shown_failure(error);
}

// The first column's texts as stored (UTF-8), without trailing blanks, read a row at a time: a
// selection of every pending movement never stands as rows of values beside its texts.
DbError stored_texts_of_first_column(std::string_view sql, std::span<const Value> params,
                                     std::vector<std::string>& texts) {
  texts.clear();
  DbError error;
  Connection* connection = connection_for_statement(error);
  std::unique_ptr<Cursor> cursor;
  if (connection != nullptr) error = connection->run(sql, params, cursor);
  std::vector<Value> row;
  while (error.ok() && cursor != nullptr && cursor->next(row, error))
    texts.push_back(std::string(text::trim_right(value_text(row.at(0)))));
  return shown_failure(error);
}

// For callers that work in Windows-1252: the texts are trimmed as UTF-8 first, then converted in
// place.
DbError texts_of_first_column(std::string_view sql, std::span<const Value> params,
                              std::vector<std::string>& texts) {
  const DbError status = stored_texts_of_first_column(sql, params, texts);
  for (std::string& value : texts) value = text::cp1252_from_utf8(value);
  return status;
}

// GCSS.CONSECUTIVO of the prefix, advanced by one in the same statement; nothing for an unknown
// prefix or a series at the largest integer.
DbError series_step(Connection& connection, std::string_view prefix, std::optional<std::int64_t>& value) {
  value.reset();
  std::vector<std::vector<Value>> rows;
  const Value key[] = {std::string(text::trim_right(prefix))};
  // Only a whole number from 1 up advances: SQLite would take text or a fraction into its sum,
  // and a voucher numbered 0 or -1 is no number of the series.
  DbError error = query_rows(connection,
                             "UPDATE GCSS SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = ? AND "
                             "CONSECUTIVO = CAST(CONSECUTIVO AS INTEGER) AND CONSECUTIVO >= 1 AND "
                             "CONSECUTIVO < 9223372036854775807 RETURNING CONSECUTIVO - 1",
                             key, rows);
  if (!error.ok()) return error;
  if (!rows.empty()) {
    value = value_integer(rows.front().at(0));
    return {};
  }
  error = query_rows(connection, "SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = ?", key, rows);
  if (error.ok() && !rows.empty())
    error = {"GCSS.CONSECUTIVO = " + value_text(rows.front().at(0)), "", false, true};
  return error;
}

// One statement: atomic on its own; inside an open transaction under a savepoint of its own, so
// that its failure does not abort the rest.
DbError draw_from_series(Connection& connection, std::string_view prefix,
                         std::optional<std::int64_t>& value) {
  if (!connection.in_transaction()) return series_step(connection, prefix, value);
  return in_write_transaction(connection, [&] { return series_step(connection, prefix, value); });
}

}  // namespace

DbError missing_tables(std::vector<std::string>& missing) {
  missing.clear();
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr) error = missing_from(*connection, missing);
  return shown_failure(error);
}

DbError schema_state(std::vector<std::string>& missing, std::optional<std::string>& version) {
  missing.clear();
  version.reset();
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr) error = schema_found(*connection, missing, version);
  return shown_failure(error);
}

std::string schema_refusal(std::string_view url, std::string_view recorded) {
  const std::optional<int> version = schema_version_number(recorded);
  if (version == kSchemaVersion) return {};
  const std::string line = "la base de datos " + shown_database(url) + " tiene el esquema " +
                           text::terminal_text(recorded) + " y este programa usa el " +
                           std::to_string(kSchemaVersion);
  // init-db brings a database up, never down: a newer one needs a newer program.
  if (!version || *version > kSchemaVersion)
    return line + ": use un kmp27 de ese esquema (kmp27 init-db no baja el esquema de una base de datos)";
  return line + ": ejecute kmp27 init-db";
}

DbError create_schema(const std::string& url) {
  DbError error;
  const auto connection = connect(url, connect_options(true), error);
  if (connection) error = make_schema(*connection);
  if (error.code == kNewerSchemaCode) error.message = schema_refusal(url, error.message);
  return shown_failure(error);
}

DbError has_permission(std::string_view user, std::string_view application, std::string_view process,
                       bool& granted) {
  std::vector<std::vector<Value>> rows;
  const Value params[] = {user_key(text::utf8_from_1252(user)), parameter(application), parameter(process)};
  const DbError status =
      query("SELECT 1 FROM PERMISOS WHERE UPPER(RTRIM(USUARIO)) = ? AND APLICACION = ? AND PROCESO = ?",
            params, rows);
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

DbError write_setting(std::string_view key, std::string_view value, std::string_view description,
                      std::string_view type) {
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr)
    error = set_setting(*connection, text::utf8_from_1252(text::trim_right(key)),
                        text::utf8_from_1252(text::trim_right(value)),
                        text::utf8_from_1252(text::trim_right(description)),
                        text::utf8_from_1252(text::trim_right(type)));
  return shown_failure(error);
}

DbError next_in_series(std::string_view prefix, std::optional<std::int64_t>& value) {
  value.reset();
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr)
    error = grouped_write(*connection,
                          [&] { return draw_from_series(*connection, text::utf8_from_1252(prefix), value); });
  // The caller tells a failed draw from an unknown series by the error state.
  if (error.ok()) {
    clear_error();
  } else {
    set_database_error(error);
  }
  return shown_failure(error);
}

DbError database_changed(bool& changed) {
  changed = false;
  if (DbError error = renew_lost_session(); !error.ok()) return shown_failure(error);
  DbError error;
  Connection* const connection = connection_for_statement(error);
  if (connection != nullptr) error = connection->changed_elsewhere(kChangeChannel, changed);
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
