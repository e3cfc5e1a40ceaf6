// A connection to a database, as an interface: SQLite or PostgreSQL. No vendor header here; each
// backend keeps its library inside its own .cpp file (connect.h opens one).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_error.h"
#include "db/value.h"

namespace kmp27::dk71 {

struct Catalogue;  // db/catalogue.h

// The rows of one statement, read one at a time.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual const std::vector<std::string>& columns() const = 0;
  // True with `row` filled; false at the end (error ok) or when reading failed (error set).
  virtual bool next(std::vector<Value>& row, DbError& error) = 0;
};

// A statement run beside others, and what it gave.
struct Statement {
  std::string sql;
  std::vector<Value> params{};
  std::unique_ptr<Cursor> rows{};  // when it yields columns
  std::int64_t changes = 0;        // rows it wrote
  DbError error{};
};

// One connection, used by one thread. Statements write parameters as `?`.
class Connection {
 public:
  virtual ~Connection() = default;

  // How long a statement waits for another connection's lock.
  virtual void set_lock_timeout(std::chrono::milliseconds timeout) = 0;

  // The database's own catalogue and column types, for bringing a database up to a schema.
  virtual const Catalogue& catalogue() const = 0;

  // Runs one statement. A statement that yields columns gives its rows in `rows`, read lazily (a
  // statement that changes data is run to its end first); any other runs to its end and leaves
  // `rows` null. `changes` receives the number of rows written when not null. A failure, here or
  // while its rows are read, carries the statement as written here.
  DbError run(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
              std::int64_t* changes = nullptr);
  // Runs `statements` in order, as run() would, and then `reads` (statements that only read), all
  // in one round trip where the backend has round trips. The first of `statements` that fails
  // ends the run (nothing after it runs) and its failure is returned. A read that fails ends only
  // the reads after it, and undoes none of the statements before it. Each gets its own rows,
  // changes and error.
  DbError run_together(std::span<Statement> statements, std::span<Statement> reads = {});

  // A write transaction, begun once the other connections' writes are done (up to the lock
  // timeout); inside an open one, a savepoint instead, so that what follows can be undone alone.
  // commit() and rollback() end the innermost of the two. Rollback never fails silently: a failure
  // is returned.
  virtual DbError begin_write() = 0;
  virtual DbError commit() = 0;
  virtual DbError rollback() = 0;
  // commit() of the transaction itself (no savepoint open), and then, once it is committed, `then`:
  // a statement whose result nobody waits for, in the same round trip where the backend has round
  // trips. `then` does not run when the commit fails; a failure of its own is not returned.
  virtual DbError commit_then(std::string_view then, std::span<const Value> params);
  // True while a transaction is open; false again once the database itself ended one on a failure.
  virtual bool in_transaction() const = 0;
  // Whether the server has ended this connection's session (a restart, a terminated session), as
  // far as is known without waiting for the server: what it sent before closing is read here. A
  // session ended is never resumed: its locks and its transaction are gone with it.
  virtual bool session_lost() { return false; }
  // Whether another connection committed a change to the database since this one last looked,
  // told without waiting for the server: SQLite by the file's data version, PostgreSQL by a
  // notification on `channel`, which a changing transaction sends at its commit (Catalogue::
  // change_notice); the first look listens to it. The first look on a connection says true: what
  // came before it is unknown.
  virtual DbError changed_elsewhere(std::string_view channel, bool& changed) = 0;

  // What ends a read of rows that the transaction goes on to change, so that no other run changes
  // them in between: " FOR UPDATE" where rows are locked one by one, empty where a write
  // transaction holds the whole database.
  virtual std::string_view row_lock() const = 0;
  // The condition that the SQL expression's text, folded as text::search_folded() folds it, holds
  // `folded_part` (folded already), decided in the database; its parameters added to `params`.
  virtual std::string holds_folded(std::string_view expression, std::string_view folded_part,
                                   std::vector<Value>& params) const = 0;

 protected:
  // The backend's own run, behind run().
  virtual DbError run_statement(std::string_view sql, std::span<const Value> params,
                                std::unique_ptr<Cursor>& rows, std::int64_t* changes) = 0;
  // Behind run_together(): here one statement after the other, for a backend without round trips.
  virtual DbError run_statements(std::span<Statement> statements, std::span<Statement> reads);
};

// Runs a statement and drops any rows it yields.
DbError execute(Connection& connection, std::string_view sql, std::span<const Value> params = {},
                std::int64_t* changes = nullptr);
// A write transaction (a savepoint inside an open one) for one scope: rolled back when the scope
// ends before commit(), so that no way out of it leaves the transaction open.
class WriteTransaction {
 public:
  explicit WriteTransaction(Connection& connection);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // Why the transaction could not begin; ok when it is open.
  const DbError& begun() const { return begun_; }
  // A commit that fails is rolled back; a rollback that fails too is added to the error.
  DbError commit();
  // Undoes the work after `failure` (ok when the work did not fail), which is returned, with a
  // rollback that fails added to it.
  DbError roll_back(DbError failure);

 private:
  Connection& connection_;
  DbError begun_;
  bool open_;
};

// Runs `work` in a write transaction: committed when it succeeds, undone when it or the commit
// fails.
DbError in_write_transaction(Connection& connection, const std::function<DbError()>& work);
// Runs a query and reads all its rows.
DbError query_rows(Connection& connection, std::string_view sql, std::span<const Value> params,
                   std::vector<std::vector<Value>>& rows);
// Reads all the rows left (none from null).
DbError read_all(Cursor* cursor, std::vector<std::vector<Value>>& rows);

}  // namespace kmp27::dk71
