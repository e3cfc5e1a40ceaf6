// The files of a SQLite database on disk: the database file, SQLite's write-ahead log and shared
// memory beside it, and the side file that holds the movement locks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dk71/database.h"

namespace kmp27::dk71 {

// The database file of a SQLite URL (a path, or "sqlite:" and a path) as given; nothing for any
// other kind of database.
std::optional<std::string> sqlite_file(std::string_view url);
// The same for the database set with set_database().
std::optional<std::string> current_sqlite_file();

// The side file of the movement locks, next to the database file.
std::string lock_side_file(const std::string& database_file);

// The database file, its "-wal" and "-shm", and its ".locks".
std::vector<std::string> sqlite_files(const std::string& database_file);

// Opens the side file of the movement locks for writing as the locks do, creating it when missing:
// a side file that cannot be opened would otherwise turn every movement into one "in use".
DbError check_lock_side_file(const std::string& database_file);

}  // namespace kmp27::dk71
