// The PostgreSQL backend: one libpq connection per thread, UTF-8, standard conforming strings,
// ISO dates, lock waits bounded by lock_timeout. A lost connection stays lost: every later
// operation on it fails with the error state set, since a new session would have lost this one's
// locks; the caller makes a new connection only where nothing is held.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalogue.h"
#include "db/connect_options.h"
#include "db/connection.h"

namespace kmp27::dk71 {

std::unique_ptr<Connection> open_postgres(const std::string& url, const ConnectOptions& options,
                                          DbError& error);

// PostgreSQL's catalogue and column types, schema changes taking turns on an advisory lock.
const Catalogue& postgres_catalogue();
// The register's guard triggers, its history and the clerk's role kmp27_cajero (Catalogue).
std::vector<std::string> postgres_register_guard();

// The statement with each `?` outside literals, quoted names and comments written as $1, $2, ...
std::string numbered_placeholders(std::string_view sql);

// A statement that brings its values as literals (the module's own), with a parameter `?` in
// place of each, so that statements differing only in their values share one preparation: the
// server types a parameter left untyped as it types an untyped literal. Nothing for a statement
// other than SELECT, INSERT, UPDATE or DELETE (no other takes parameters), one with a `?` or `$`
// of its own, or one with no literal to replace.
struct ServerParameters {
  std::string sql;
  std::vector<Value> values;
};
std::optional<ServerParameters> literals_for_server(std::string_view sql);

}  // namespace kmp27::dk71
