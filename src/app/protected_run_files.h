// Nothing a command writes may be its database or its keys file: the files to leave alone, and the
// check of the outputs' names against them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/protected_files.h"
#include "options.h"

namespace kmp27::app {

// A SQLite database's file, "-wal", "-shm" and ".locks" (beside the name given and beside the file
// it leads to, where SQLite keeps its own). A server database has no file here.
std::vector<files::ProtectedFile> database_files(const std::string& db);

// The run's: its database's files and the keys file.
std::vector<files::ProtectedFile> protected_run_files(const RunOptions& options);

// The files of a SQLite database that writing `name` would overwrite, whatever database it is:
// the file it leads to when that starts with SQLite's header, or the database whose "-wal",
// "-shm" or ".locks" it is. For a command with no database of its own; it reads the header, so a
// process that holds a database open must not ask about that one's files.
std::vector<files::ProtectedFile> sqlite_database_at(const std::string& name);

// The error line when a name derived from --output, or --journal, would overwrite one of the run's;
// empty when none does.
std::string overwrite_refusal(const RunOptions& options, const std::vector<files::ProtectedFile>& files);

}  // namespace kmp27::app
