// The one place every command reaches its database: set as the process's, with the lock timeout,
// and its schema checked (every table there, and the version this program uses), so that all of
// them refuse a database in the same words.
#pragma once

#include <chrono>
#include <string>

namespace kmp27::app {

// The reason, for the command's one line after "kmp27: COMMAND: ", or empty when the database may
// be used: "base de datos X: " and the database's failure; "base de datos X: faltan tablas del
// esquema (A, B); corra kmp27 init-db"; or the line naming both schema versions and init-db.
std::string open_database(const std::string& url, std::chrono::milliseconds lock_timeout);

}  // namespace kmp27::app
