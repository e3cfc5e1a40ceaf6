// A movement's writes in one transaction: one sync of the database for all of them instead of one
// each. The transaction never outlives a decision of the user: every message commits it first.
#include "dk71/work_group.h"

#include "dk71/dictionary.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"

namespace kmp27::dk71 {
namespace {

struct WorkGroup {
  bool open = false;
  Connection* begun_on = nullptr;  // the connection whose transaction holds the group's writes
  DbError failure;                 // the first write of the group that was lost
};
thread_local WorkGroup group;

const DbError kTransactionLost{"la base de datos deshizo la transacción del movimiento", "", false};

void lose(const DbError& error) {
  if (group.failure.ok()) group.failure = error;
}

}  // namespace

DbError grouped_write(Connection& connection, const std::function<DbError()>& write) {
  if (!group.open) return write();
  if (group.begun_on != &connection || !connection.in_transaction()) {
    // A transaction the database ended on its own took the group's earlier writes with it.
    if (group.begun_on == &connection) lose(kTransactionLost);
    group.begun_on = nullptr;
    if (DbError error = connection.begin_write(); !error.ok()) return error;
    group.begun_on = &connection;
  }
  const DbError error = in_write_transaction(connection, write);
  if (!error.ok() && !connection.in_transaction()) lose(error);
  return error;
}

void begin_work_group() {
  group = {};
  group.open = true;
}

void commit_work_group() {
  if (group.begun_on == nullptr) return;
  Connection* const begun_on = group.begun_on;
  group.begun_on = nullptr;
  DbError error;
  Connection* const connection = thread_connection(error);
  if (connection != begun_on || !connection->in_transaction()) {
    lose(kTransactionLost);
    return;
  }
  error = connection->commit();
  if (error.ok()) return;
  if (const DbError failed = connection->rollback(); !failed.ok())
    error.message += "; ROLLBACK: " + failed.message;
  lose(error);
}

bool end_work_group() {
  commit_work_group();
  const DbError failure = group.failure;
  group = {};
  if (failure.ok()) return true;
  set_database_error(failure);
  return false;
}

}  // namespace kmp27::dk71
