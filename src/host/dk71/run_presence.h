// Which runs are alive. A run holds a lock of its own from its start to its end, and the check
// register names the run that took each number, so that a later run can tell a number whose run
// died before delivering its page from one whose run is still at work. The system drops the lock
// however the run ends, a SIGKILL included.
#pragma once

#include <string>
#include <string_view>

#include "dk71/database.h"

namespace kmp27::dk71 {

// Starts this process's run on the database set with set_database(): takes its lock and makes the
// name the register records. SQLite: one byte of the database's side lock file, beyond the bytes of
// the movement locks; PostgreSQL: a session advisory lock, on a connection of its own.
DbError begin_run_presence();
// Lets the lock go; nothing when none is held.
void end_run_presence();
// The name of this process's run; empty when none is begun.
std::string current_run();

// Whether the run named `run` still holds its lock (this process's own run does). A name that no
// run could have made, the empty one included, is of no live run.
DbError run_alive(std::string_view run, bool& alive);

}  // namespace kmp27::dk71
