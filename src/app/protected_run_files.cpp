/*
 * Builds the list of files a command must not overwrite and checks output names against it. The
 * list comes either from the database a run uses, with its keys file, or from looking at what
 * already lies at a name. Both ways add a database's companion files along with it, and
 * overwrite_refusal turns the first clash into an error line.
 */
#include "protected_run_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "dk71/sqlite_files.h"

namespace kmp27::app {
namespace {

void add_database_files(const std::string& database_file, std::vector<files::ProtectedFile>& files) {
  for (const std::string& path : dk71::sqlite_files(database_file))
    files.push_back({path, path == database_file ? "la base de datos" : "un archivo de la base de datos"});
}

// The first bytes of every SQLite database file.
bool holds_sqlite_header(const std::string& path) {
  constexpr char kHeader[] = "SQLite format 3";  // and its NUL: 16 bytes
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. Closing this descriptor
  // drops the POSIX locks the process holds on the file, SQLite's included, so never call this for
  // a database the process has open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char start[sizeof kHeader] = {};
  // A file shorter than 16 bytes gives a short read and counts as no database.
  const bool sqlite = ::read(fd, start, sizeof start) == static_cast<ssize_t>(sizeof start) &&
                      std::memcmp(start, kHeader, sizeof kHeader) == 0;
  ::close(fd);
  return sqlite;
}

}  // namespace

std::vector<files::ProtectedFile> database_files(const std::string& db) {
  std::vector<files::ProtectedFile> files;
  if (const std::optional<std::string> database = dk71::sqlite_file(db)) {
    add_database_files(*database, files);
    // Only a different target is added, so a name that leads to itself is not listed twice.
    if (const std::string target = files::where_it_leads(*database); target != *database)
      add_database_files(target, files);
  }
  return files;
}

std::vector<files::ProtectedFile> protected_run_files(const RunOptions& options) {
  std::vector<files::ProtectedFile> files = database_files(options.db);
  if (options.keys_file && *options.keys_file != "-")
    files.push_back({*options.keys_file, "el archivo de claves"});
  return files;
}

std::vector<files::ProtectedFile> sqlite_database_at(const std::string& name) {
  const std::string leads = files::where_it_leads(name);
  std::vector<files::ProtectedFile> files;
  for (const std::string_view suffix : {"", "-wal", "-shm", ".locks"}) {
    // The empty suffix matches every name, so "books.db-wal" is tried twice: as a database itself,
    // then as the companion of "books.db".
    if (!leads.ends_with(suffix)) continue;
    const std::string database = leads.substr(0, leads.size() - suffix.size());
    if (holds_sqlite_header(database)) add_database_files(database, files);
  }
  return files;
}

std::string overwrite_refusal(const RunOptions& options, const std::vector<files::ProtectedFile>& files) {
  if (const std::optional<files::Overwrite> overwrite = files::output_overwrite(options.device.output, files))
    return "kmp27: " + files::overwrite_refusal("--output", overwrite->name, *overwrite->file);
  if (options.journal)
    if (std::string refusal = files::output_refusal("--journal", *options.journal, files); !refusal.empty())
      return "kmp27: " + refusal;
  return {};
}

}  // namespace kmp27::app
