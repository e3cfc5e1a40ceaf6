// The SQLite backend: one file, WAL journal, synchronous FULL, busy timeout = the lock timeout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dk71/backend.h"

namespace kmp27::dk71 {

std::unique_ptr<Connection> open_sqlite(const std::string& path, const ConnectOptions& options,
                                        DbError& error);

// The statements that create the schema on SQLite, each idempotent.
std::vector<std::string> sqlite_schema_statements();

}  // namespace kmp27::dk71
