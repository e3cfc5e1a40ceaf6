// Opening a database by its URL, and what a URL names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/connect_options.h"
#include "db/connection.h"

namespace kmp27::dk71 {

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
