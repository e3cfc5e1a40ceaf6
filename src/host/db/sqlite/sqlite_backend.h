// The SQLite backend: one file, WAL journal, synchronous FULL, busy timeout = the lock timeout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/catalogue.h"
#include "db/connect_options.h"
#include "db/connection.h"

namespace kmp27::dk71 {

std::unique_ptr<Connection> open_sqlite(const std::string& path, const ConnectOptions& options,
                                        DbError& error);

// SQLite's catalogue and column types (schema_turn none: a write transaction
// holds the whole database).
const Catalogue& sqlite_catalogue();

}  // namespace kmp27::dk71
