// Nothing a run writes may be its database or its keys file: the files to leave alone, and the
// check of the run's output names and journal against them.
#pragma once

#include <string>
#include <vector>

#include "files/protected_files.h"
#include "options.h"

namespace kmp27::app {

// A SQLite database's file, "-wal", "-shm" and ".locks" (beside the name given and beside the file
// it leads to, where SQLite keeps its own). A server database has no file here.
std::vector<files::ProtectedFile> database_files(const std::string& db);

// The database's files, and the keys file.
std::vector<files::ProtectedFile> protected_run_files(const RunOptions& options);

// "NAME would overwrite PATH, WHAT" when writing `name` would write into one of `files`; empty
// when it would not.
std::string overwrite_line(const std::string& name, const std::vector<files::ProtectedFile>& files);

// The error line when a name derived from --output, or --journal, would overwrite one of them;
// empty when none does.
std::string overwrite_refusal(const RunOptions& options, const std::vector<files::ProtectedFile>& files);

}  // namespace kmp27::app
