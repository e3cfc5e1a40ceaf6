/*
 * Holds what the backends share above their own statement calls: naming the failed statement in
 * errors, write transactions that roll back unless committed, and helpers that read whole results.
 * Connection::run() and run_together() hand the work to run_statement() and run_statements(), then
 * wrap each cursor so that failures met while fetching are named too. in_write_transaction() ties
 * begin, work and commit or rollback together.
 */
#include "db/connection.h"

namespace kmp27::dk71 {
namespace {

// The statement's rows, whose failures name it.
class NamedCursor final : public Cursor {
 public:
  // Copies the SQL text, because the cursor may be read after the caller's text is gone.
  NamedCursor(std::unique_ptr<Cursor> rows, std::string_view sql) : rows_(std::move(rows)), sql_(sql) {}
  const std::vector<std::string>& columns() const override { return rows_->columns(); }
  bool next(std::vector<Value>& row, DbError& error) override {
    const bool got = rows_->next(row, error);
    if (!error.ok() && error.statement.empty()) error.statement = sql_;
    return got;
  }

 private:
  std::unique_ptr<Cursor> rows_;
  std::string sql_;
};

}  // namespace

DbError Connection::run(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
                        std::int64_t* changes) {
  DbError error = run_statement(sql, params, rows, changes);
  // A name already set is kept, since it may be closer to the failure.
  if (!error.ok() && error.statement.empty()) error.statement = sql;
  if (rows) rows = std::make_unique<NamedCursor>(std::move(rows), sql);
  return error;
}

DbError Connection::run_together(std::span<Statement> statements, std::span<Statement> reads) {
  DbError error = run_statements(statements, reads);
  for (const std::span<Statement> group : {statements, reads}) {
    for (Statement& statement : group) {
      if (!statement.error.ok() && statement.error.statement.empty())
        statement.error.statement = statement.sql;
      if (statement.rows)
        statement.rows = std::make_unique<NamedCursor>(std::move(statement.rows), statement.sql);
      // When the overall error names no statement, it takes the first one that failed, in the
      // order run.
      if (!error.ok() && error.statement.empty() && !statement.error.ok()) error.statement = statement.sql;
    }
  }
  return error;
}

// A failure among the statements is returned and keeps the reads from running. A failed read only
// stops the reads after it: its error stays in the read itself and the result is still success, so
// callers must check each read.
DbError Connection::run_statements(std::span<Statement> statements, std::span<Statement> reads) {
  for (Statement& statement : statements) {
    statement.error = run_statement(statement.sql, statement.params, statement.rows, &statement.changes);
    if (!statement.error.ok()) return statement.error;
  }
  for (Statement& read : reads) {
    read.error = run_statement(read.sql, read.params, read.rows, &read.changes);
    if (!read.error.ok()) break;
  }
  return {};
}

// Runs `then` after the commit, outside its transaction. When the commit fails, `then` is not run
// and nothing is rolled back here.
DbError Connection::commit_then(std::string_view then, std::span<const Value> params) {
  const DbError error = commit();
  // Nobody waits for `then`'s result: its failure is not the commit's.
  if (error.ok()) static_cast<void>(execute(*this, then, params));
  return error;
}

DbError execute(Connection& connection, std::string_view sql, std::span<const Value> params,
                std::int64_t* changes) {
  std::unique_ptr<Cursor> rows;
  return connection.run(sql, params, rows, changes);
}

WriteTransaction::WriteTransaction(Connection& connection)
    : connection_(connection), begun_(connection.begin_write()), open_(begun_.ok()) {}

WriteTransaction::~WriteTransaction() {
  // A failure here has nobody to tell: the scope was left by a way that reports its own.
  if (open_) static_cast<void>(connection_.rollback());
}

DbError WriteTransaction::commit() {
  DbError error = connection_.commit();
  if (error.ok()) {
    open_ = false;
    return error;
  }
  // A failed commit is rolled back at once, and the caller gets the commit's error.
  return roll_back(std::move(error));
}

DbError WriteTransaction::roll_back(DbError failure) {
  // Cleared before the rollback, so that the destructor does not try a second one even if this one
  // fails.
  open_ = false;
  if (const DbError failed = connection_.rollback(); !failed.ok()) {
    if (failure.ok()) return failed;
    failure.message += "; ROLLBACK: " + failed.message;
  }
  return failure;
}

// An error from `work` rolls back, and an exception leaves that to the destructor. The commit can
// still fail after `work` succeeded, so results it wrote to outside variables count only when this
// returns success.
DbError in_write_transaction(Connection& connection, const std::function<DbError()>& work) {
  WriteTransaction transaction(connection);
  if (!transaction.begun().ok()) return transaction.begun();
  if (DbError error = work(); !error.ok()) return transaction.roll_back(std::move(error));
  return transaction.commit();
}

DbError query_rows(Connection& connection, std::string_view sql, std::span<const Value> params,
                   std::vector<std::vector<Value>>& rows) {
  rows.clear();
  std::unique_ptr<Cursor> cursor;
  const DbError error = connection.run(sql, params, cursor);
  if (!error.ok()) return error;
  return read_all(cursor.get(), rows);
}

// A null cursor gives no rows and no error. After a failure midway the rows read before it remain
// in `rows`, so the error decides whether they are complete.
DbError read_all(Cursor* cursor, std::vector<std::vector<Value>>& rows) {
  rows.clear();
  DbError error;
  std::vector<Value> row;
  while (cursor != nullptr && cursor->next(row, error)) rows.push_back(std::move(row));
  return error;
}

}  // namespace kmp27::dk71
