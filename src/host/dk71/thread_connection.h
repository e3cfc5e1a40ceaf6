// This thread's connection to the database set with set_database(), opened on first use, opened
// again when the database changed, and given the lock timeout when that changed.
#pragma once

#include <string>

#include "db/connect.h"
#include "db/connection.h"

namespace kmp27::dk71 {

// The options of this thread's connections: its lock timeout, and the schema's tables for a SQLite
// file (dk71::ConnectOptions::own_tables); `create` as there.
ConnectOptions connect_options(bool create = false);

// This thread's connection (its session's, dk71/session.h), for a statement about to run: the rows
// read ahead are forgotten first, since the statement may change them. Null with `error` set when
// the database cannot be reached.
Connection* connection_for_statement(DbError& error);

// A connection to `url` with the thread's lock timeout, waiting up to lock_timeout() for a server
// that does not take connections yet (one restarting); null with `error` set after that.
std::unique_ptr<Connection> connect_waiting(const std::string& url, DbError& error);

// Whether the server ended this thread's connection (dk71::Connection::session_lost()); false when
// it has none open.
bool thread_session_lost();
// This thread's connection made again when the server ended it, as connect_waiting() makes it.
// Only between transactions and with no movement lock held: a new session holds nothing of the
// old one's.
DbError renew_lost_session();
// This thread's connection closed and made again whatever its state, as connect_waiting() makes
// it, for a write to try once more where the old one may be broken without saying so. The same
// conditions as renew_lost_session().
DbError renew_connection();

}  // namespace kmp27::dk71
