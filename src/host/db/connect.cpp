/*
 * Tells from a URL's text which backend it belongs to, then opens it there or writes it in a form
 * for messages. Both shown_database() and connect() take that choice from database_kind(), so they
 * agree on what a URL is.
 */
#include "db/connect.h"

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
  // In C:\data the colon is at index 1, so the text is left to be a path.
  if (colon == std::string_view::npos || colon < 2 || !letter(url[0])) return false;
  for (const char c : url.substr(1, colon - 1))
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

}  // namespace

DatabaseKind database_kind(std::string_view url) {
  if (url.starts_with("sqlite:")) return DatabaseKind::SQLite;
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return DatabaseKind::PostgreSQL;
  // Comes before the '=' test, so that other:x=1 is refused instead of being read as keyword=value
  // pairs. A file path that holds '=' needs the sqlite: prefix.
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
      // Keeps the text up to the first colon only, since what follows may hold a password.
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
  // An empty URL and a bare sqlite: both end here.
  if (path.empty()) {
    error.message = "no se indicó la base de datos";
    return nullptr;
  }
  return open_sqlite(std::string(path), options, error);
}

}  // namespace kmp27::dk71
