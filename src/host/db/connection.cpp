#include "db/connection.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "db/postgres/postgres_backend.h"
#include "db/postgres/postgres_url.h"
#include "db/sqlite/sqlite_backend.h"

namespace kmp27::dk71 {
namespace {

// A URL scheme as RFC 3986 writes it, before a ':'. One letter alone is not taken for one, so
// that a drive letter stays part of a path.
bool has_scheme(std::string_view url) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon < 2 || !letter(url[0])) return false;
  for (const char c : url.substr(1, colon - 1))
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// The statement's rows, whose failures name it.
class NamedCursor final : public Cursor {
 public:
  NamedCursor(std::unique_ptr<Cursor> rows, std::string_view sql) : rows_(std::move(rows)), sql_(sql) {}
  const std::vector<std::string>& columns() const override { return rows_->columns(); }
  bool next(std::vector<Value>& row, DbError& error) override {
    const bool got = rows_->next(row, error);
    if (!error.ok() && error.statement.empty()) error.statement = sql_;
    return got;
  }

 private:
  std::unique_ptr<Cursor> rows_;
  std::string sql_;
};

}  // namespace

DbError Connection::run(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
                        std::int64_t* changes) {
  DbError error = run_statement(sql, params, rows, changes);
  if (!error.ok() && error.statement.empty()) error.statement = sql;
  if (rows) rows = std::make_unique<NamedCursor>(std::move(rows), sql);
  return error;
}

DbError Connection::run_together(std::span<Statement> statements, std::span<Statement> reads) {
  DbError error = run_statements(statements, reads);
  for (const std::span<Statement> group : {statements, reads}) {
    for (Statement& statement : group) {
      if (!statement.error.ok() && statement.error.statement.empty())
        statement.error.statement = statement.sql;
      if (statement.rows)
        statement.rows = std::make_unique<NamedCursor>(std::move(statement.rows), statement.sql);
      if (!error.ok() && error.statement.empty() && !statement.error.ok()) error.statement = statement.sql;
    }
  }
  return error;
}

DbError Connection::run_statements(std::span<Statement> statements, std::span<Statement> reads) {
  for (Statement& statement : statements) {
    statement.error = run_statement(statement.sql, statement.params, statement.rows, &statement.changes);
    if (!statement.error.ok()) return statement.error;
  }
  for (Statement& read : reads) {
    read.error = run_statement(read.sql, read.params, read.rows, &read.changes);
    if (!read.error.ok()) break;
  }
  return {};
}

DbError Connection::commit_then(std::string_view then, std::span<const Value> params) {
  const DbError error = commit();
  if (error.ok()) execute(*this, then, params);
  return error;
}

DbError execute(Connection& connection, std::string_view sql, std::span<const Value> params,
                std::int64_t* changes) {
  std::unique_ptr<Cursor> rows;
  return connection.run(sql, params, rows, changes);
}

WriteTransaction::WriteTransaction(Connection& connection)
    : connection_(connection), begun_(connection.begin_write()), open_(begun_.ok()) {}

WriteTransaction::~WriteTransaction() {
  // A failure here has nobody to tell: the scope was left by a way that reports its own.
  if (open_) connection_.rollback();
}

DbError WriteTransaction::commit() {
  DbError error = connection_.commit();
  if (error.ok()) {
    open_ = false;
    return error;
  }
  return roll_back(std::move(error));
}

DbError WriteTransaction::roll_back(DbError failure) {
  open_ = false;
  if (const DbError failed = connection_.rollback(); !failed.ok()) {
    if (failure.ok()) return failed;
    failure.message += "; ROLLBACK: " + failed.message;
  }
  return failure;
}

DbError in_write_transaction(Connection& connection, const std::function<DbError()>& work) {
  WriteTransaction transaction(connection);
  if (!transaction.begun().ok()) return transaction.begun();
  if (DbError error = work(); !error.ok()) return transaction.roll_back(std::move(error));
  return transaction.commit();
}

DbError query_rows(Connection& connection, std::string_view sql, std::span<const Value> params,
                   std::vector<std::vector<Value>>& rows) {
  rows.clear();
  std::unique_ptr<Cursor> cursor;
  const DbError error = connection.run(sql, params, cursor);
  if (!error.ok()) return error;
  return read_all(cursor.get(), rows);
}

DbError read_all(Cursor* cursor, std::vector<std::vector<Value>>& rows) {
  rows.clear();
  DbError error;
  std::vector<Value> row;
  while (cursor != nullptr && cursor->next(row, error)) rows.push_back(std::move(row));
  return error;
}

std::string value_text(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
    return std::string(buffer, result.ptr);
  }
  return {};
}

std::optional<std::int64_t> value_integer(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) {
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*d);
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    std::int64_t n = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), n);
    if (result.ec == std::errc() && result.ptr == s->data() + s->size()) return n;
  }
  return std::nullopt;
}

std::optional<double> value_real(const Value& value) {
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&value)) {
    double d = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), d);
    if (result.ec == std::errc() && result.ptr == s->data() + s->size()) return d;
  }
  return std::nullopt;
}

std::optional<std::int64_t> whole_number(const Value& value) {
  if (const auto* d = std::get_if<double>(&value); d != nullptr && std::trunc(*d) != *d) return std::nullopt;
  return value_integer(value);
}

DatabaseKind database_kind(std::string_view url) {
  if (url.starts_with("sqlite:")) return DatabaseKind::SQLite;
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return DatabaseKind::PostgreSQL;
  if (has_scheme(url)) return DatabaseKind::Unsupported;
  // libpq's own test for a string of keyword=value pairs.
  if (url.find('=') != std::string_view::npos) return DatabaseKind::PostgreSQL;
  return DatabaseKind::SQLite;
}

std::string shown_database(std::string_view url) {
  switch (database_kind(url)) {
    case DatabaseKind::PostgreSQL:
      return read_postgres_url(url).shown;
    case DatabaseKind::Unsupported:
      return std::string(url.substr(0, url.find(':') + 1)) + "...";
    case DatabaseKind::SQLite:
      break;
  }
  return std::string(url);
}

std::unique_ptr<Connection> connect(std::string_view url, const ConnectOptions& options, DbError& error) {
  error = {};
  switch (database_kind(url)) {
    case DatabaseKind::PostgreSQL:
      return open_postgres(std::string(url), options, error);
    case DatabaseKind::Unsupported:
      error.message =
          "esquema de URL desconocido: use una ruta, sqlite:RUTA, postgresql://... o postgres://...";
      return nullptr;
    case DatabaseKind::SQLite:
      break;
  }
  std::string_view path = url;
  if (path.starts_with("sqlite:")) path.remove_prefix(7);
  if (path.empty()) {
    error.message = "no se indicó la base de datos";
    return nullptr;
  }
  return open_sqlite(std::string(path), options, error);
}

}  // namespace kmp27::dk71
