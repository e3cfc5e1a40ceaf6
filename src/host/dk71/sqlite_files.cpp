/*
 * Derives the paths of a SQLite database's files from its URL by adding suffixes to the database
 * file's path, so all of them lie in the same directory. Only check_lock_side_file() touches the
 * disk.
 */
#include "dk71/sqlite_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "db/connect.h"
#include "db/connection.h"
#include "dk71/connection_settings.h"

namespace kmp27::dk71 {

std::string lock_side_file(const std::string& database_file) {
  return database_file + ".locks";
}

std::optional<std::string> sqlite_file(std::string_view url) {
  if (database_kind(url) != DatabaseKind::SQLite) return std::nullopt;
  // Drops the seven characters of the prefix: "sqlite:/data/a.db" gives "/data/a.db", and a bare
  // path stays as it is.
  if (url.starts_with("sqlite:")) url.remove_prefix(7);
  return std::string(url);
}

std::optional<std::string> current_sqlite_file() {
  return sqlite_file(current_database());
}

std::vector<std::string> sqlite_files(const std::string& database_file) {
  return {database_file, database_file + "-wal", database_file + "-shm", lock_side_file(database_file)};
}

DbError check_lock_side_file(const std::string& database_file) {
  const std::string path = lock_side_file(database_file);
  // The file stays behind, empty when it was just created; existing contents are not truncated.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return {"no se puede abrir para escribir el archivo de bloqueos " + path + ": " + std::strerror(errno)};
  ::close(fd);
  return {};
}

}  // namespace kmp27::dk71
