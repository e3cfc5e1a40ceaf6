// Opening a database by its URL, and what a URL names.
#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace kmp27::dk71 {

struct ConnectOptions {
  std::chrono::milliseconds lock_timeout{30000};
  bool create = false;  // SQLite: create the file when it does not exist
  // SQLite: the tables that make a file a database of the caller's: its journal is switched to WAL,
  // which is written into the file, only when it holds them all or is created. Another program's
  // file, or one that lacks tables, is only read, so the caller can refuse it unchanged. None: only
  // a created file is switched.
  std::span<const std::string_view> own_tables{};
};

// What a database URL names. sqlite:PATH and a plain path are SQLite; a postgresql:// or
// postgres:// URI and a string of libpq's keyword=value pairs (one that holds '=') are PostgreSQL;
// any other URL scheme (a name of two or more letters, digits, '+', '-' or '.' before a ':') is
// none: it is refused, never taken for a file name.
enum class DatabaseKind { SQLite, PostgreSQL, Unsupported };
DatabaseKind database_kind(std::string_view url);

// The URL as a message may show it: a PostgreSQL connection string read as libpq reads it and
// written again without its password, of one libpq cannot read or that is refused only its URI
// scheme, of an unsupported URL only its scheme.
std::string shown_database(std::string_view url);

// Opens the database the URL names. On failure the message is one line naming no password.
std::unique_ptr<Connection> connect(std::string_view url, const ConnectOptions& options, DbError& error);

}  // namespace kmp27::dk71
