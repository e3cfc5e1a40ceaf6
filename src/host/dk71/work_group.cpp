// A first printing's writes in one transaction: all of them recorded, or none, and one sync of
// the database for all of them. The transaction never outlives a decision of the user: a message
// that comes while it is open abandons it.
#include "dk71/work_group.h"

#include <mutex>

#include "dk71/dictionary.h"
#include "dk71/error_state.h"
#include "dk71/held_movement.h"
#include "dk71/thread_connection.h"

namespace kmp27::dk71 {
namespace {

struct GroupState {
  bool open = false;
  Connection* begun_on = nullptr;  // the connection whose transaction holds the group's writes
  DbError failure;                 // the first write of the group that was lost
};
thread_local GroupState group;
std::mutex commit_gate;  // held by a commit under way, and for good once commits are held

const DbError kTransactionLost{"la base de datos deshizo la transacción del movimiento", "", false};
const DbError kAbandoned{"la transacción del movimiento se deshizo antes de un mensaje", "", false};

void lose(const DbError& error) {
  if (group.failure.ok()) group.failure = error;
}

// The group's transaction, still open on this thread's connection; null when it never began.
Connection* begun_connection() {
  if (group.begun_on == nullptr) return nullptr;
  DbError error;
  Connection* const connection = connection_for_statement(error);
  if (connection != group.begun_on || !connection->in_transaction()) {
    lose(kTransactionLost);
    return nullptr;
  }
  return connection;
}

DbError roll_back_begun() {
  Connection* const connection = begun_connection();
  group.begun_on = nullptr;
  return connection != nullptr ? connection->rollback() : DbError{};
}

}  // namespace

DbError grouped_write(Connection& connection, const std::function<DbError()>& write) {
  if (!group.open) return write();
  if (group.begun_on != &connection || !connection.in_transaction()) {
    // A transaction the database ended on its own took the group's earlier writes with it.
    if (group.begun_on == &connection) lose(kTransactionLost);
    group.begun_on = nullptr;
    if (DbError error = connection.begin_write(); !error.ok()) {
      lose(error);
      return error;
    }
    group.begun_on = &connection;
  }
  const DbError error = write();
  if (!error.ok()) lose(error);
  return error;
}

void begin_work_group() {
  group = {};
  group.open = true;
}

bool commit_work_group() {
  DbError error;
  if (Connection* const connection = begun_connection(); connection != nullptr && group.failure.ok()) {
    const std::lock_guard gate(commit_gate);
    error = commit_releasing_movement(*connection);
    if (error.ok()) group.begun_on = nullptr;
  }
  if (error.ok()) error = group.failure;
  if (error.ok()) {
    group = {};
    return true;
  }
  if (const DbError failed = roll_back_begun(); !failed.ok())
    error.message += "; ROLLBACK: " + failed.message;
  group = {};
  set_database_error(error);
  return false;
}

bool rollback_work_group() {
  const DbError error = roll_back_begun();
  group = {};
  if (error.ok()) return true;
  set_database_error(error);
  return false;
}

void hold_commits() {
  commit_gate.lock();
}

void abandon_work_group() {
  if (!group.open) return;
  const bool begun = group.begun_on != nullptr;
  const DbError error = roll_back_begun();
  if (begun) lose(error.ok() ? kAbandoned : error);
}

}  // namespace kmp27::dk71
