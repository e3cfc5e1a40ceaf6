/*
 * Opens, replaces and renews the one connection kept in the thread's session. Ordinary statements
 * go through connection_for_statement(), which compares the session with the current settings each
 * time, while the renewal functions discard the old connection through Session::end() before
 * making another.
 */
#include "dk71/thread_connection.h"

#include <thread>

#include "dk71/connection_settings.h"
#include "dk71/dictionary.h"
#include "dk71/schema.h"
#include "dk71/session.h"

namespace kmp27::dk71 {

ConnectOptions connect_options(bool create) {
  return {.lock_timeout = lock_timeout(), .create = create, .own_tables = schema_table_names()};
}

Connection* connection_for_statement(DbError& error) {
  error = {};
  Session& current = session();
  current.forget_reads_ahead();
  const std::string url = current_database();
  if (current.connection && current.url != url) current.end();
  if (!current.connection) {
    current.connection = connect(url, connect_options(), error);
    if (!current.connection) return nullptr;
    current.url = url;
    current.timeout = lock_timeout();
  }
  // Setting the timeout only when it differs spares the connection a call before each statement.
  if (current.timeout != lock_timeout()) {
    current.timeout = lock_timeout();
    current.connection->set_lock_timeout(current.timeout);
  }
  return current.connection.get();
}

std::unique_ptr<Connection> connect_waiting(const std::string& url, DbError& error) {
  constexpr std::chrono::milliseconds kRetry{100};
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  // At least one attempt is made, even with a timeout of zero. With 250 ms and attempts that fail
  // at once, they fall at about 0, 100, 200 and 300 ms, and the last one's error is returned.
  for (;;) {
    std::unique_ptr<Connection> connection = connect(url, connect_options(), error);
    if (connection || std::chrono::steady_clock::now() >= deadline) return connection;
    std::this_thread::sleep_for(kRetry);
  }
}

bool thread_session_lost() {
  const Session& current = session();
  return current.connection && current.connection->session_lost();
}

DbError renew_lost_session() {
  return thread_session_lost() ? renew_connection() : DbError{};
}

DbError renew_connection() {
  Session& current = session();
  // Copied before end(), which clears it. An open session is renewed on its own database, even if
  // the setting has changed since.
  const std::string url = current.connection ? current.url : current_database();
  current.end();
  DbError error;
  current.connection = connect_waiting(url, error);
  if (!current.connection) return error;
  current.url = url;
  current.timeout = lock_timeout();
  return {};
}

void disconnect() {
  session().end();
}

}  // namespace kmp27::dk71
