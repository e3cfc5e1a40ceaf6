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
// Whether this run still holds its lock, so that no other run can have taken it for ended. On
// PostgreSQL a session the server ended (a restart, a terminated session) is made again and the
// lock taken again, once: waiting up to lock_timeout() for the server, and only when every number
// of the register that the run took is still taken by it and unsettled (read with the rows locked,
// so that a settling under way is waited for). When the lock cannot be taken again, or another run
// settled one of its numbers meanwhile, the run is taken for ended: false, with `why` in one line
// (UTF-8); for good once another run settled a number. SQLite: the byte lock lasts as long as the
// process, always true. True when no run is begun.
bool keep_run_presence(std::string& why);
// Where this thread holds no movement lock and no transaction is open (before a movement, before
// delivering pages): this thread's connection made again once when the server ended its session,
// waiting up to lock_timeout() for the server (`renewed` says it was), and then keep_run_presence().
// False with `why` when either cannot be kept.
bool keep_run_alive(std::string& why, bool& renewed);
// Lets the lock go; nothing when none is held.
void end_run_presence();
// The name of this process's run; empty when none is begun.
std::string current_run();

// Whether the run named `run` still holds its lock (this process's own run does). A name that no
// run could have made, the empty one included, is of no live run. On PostgreSQL the server's lock
// table is read (pg_locks), so that the check never holds the lock itself, not even for a moment
// in which its run would find it taken; within 5 seconds of a server start that came after the run
// began, the run is taken for alive, since the restart ended its session and it may be taking its
// lock again. A failure leaves `alive` true: a run nobody can tell ended is taken for alive.
DbError run_alive(std::string_view run, bool& alive);

}  // namespace kmp27::dk71
