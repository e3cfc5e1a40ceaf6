// The desk's question for its database, asked when none is set or the one set cannot be opened: a
// SQLite file (chosen with the program's file chooser, which opens no file it lists), a
// PostgreSQL URL, or a PostgreSQL service (service=NAME), as the program's --db takes them.
#pragma once

#include <optional>
#include <string>

namespace kmp27::desk {

// Shows why (`reason`, UTF-8) and asks; the answer as typed or chosen (UTF-8), or nothing when the
// clerk cancels. Call on the thread that owns the QApplication.
std::optional<std::string> ask_for_database(const std::string& reason);

}  // namespace kmp27::desk
