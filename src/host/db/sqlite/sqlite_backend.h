// The SQLite backend: one file, WAL journal, synchronous FULL, busy timeout = the lock timeout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "dk71/schema.h"

namespace kmp27::dk71 {

std::unique_ptr<Connection> open_sqlite(const std::string& path, const ConnectOptions& options,
                                        DbError& error);

// SQLite's catalogue and column types, for bringing a database up to the schema.
const Catalogue& sqlite_catalogue();

}  // namespace kmp27::dk71
