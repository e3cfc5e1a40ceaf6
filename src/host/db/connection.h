// The database behind the dictionary, as an interface: SQLite or PostgreSQL. No vendor
// header here; each backend keeps its library inside its own .cpp file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/db_error.h"

namespace kmp27::dk71 {

// A parameter or a column value; texts are UTF-8.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// The rows of one statement, read one at a time.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual const std::vector<std::string>& columns() const = 0;
  // True with `row` filled; false at the end (error ok) or when reading failed (error set).
  virtual bool next(std::vector<Value>& row, DbError& error) = 0;
};

// What the check register keeps of a check as it is printed, so that later edits of the movement
// do not change what the check said; texts UTF-8.
struct PrintedCheck {
  double amount = 0;
  std::string payee;
  Value date;        // "YYYY-MM-DD", or NULL for a movement without a date
  std::string user;  // who printed it
  std::string time;  // when its number was taken, local "YYYY-MM-DD HH:MM:SS"
  std::string run;   // the run that takes it, so that a later run can tell whether it still lives
};

// The account and movement of a check number to take; texts UTF-8 without trailing blanks.
struct CheckRequest {
  std::string movement;  // MBC.CNSMBC
  std::string bank;      // BCT.BANCO
  std::string account_key2;
  std::string account;
  PrintedCheck printed{};  // the number's row of the check register, state "tomado"
  // The number of the first form in the printer, for the run's first taking on the account: the
  // numbers from the counter up to it become unused, as missing forms; nothing: the counter's.
  std::optional<std::int64_t> first_check{};
};

// InvalidCounter: the account's counter is no check number (not a whole number, or below 1).
// Carried: the movement held a number already, and it entered the register as taken.
// NotACheckNumber: the movement holds a number the register cannot keep (not digits, not a LONG).
// HeldElsewhere: the register holds the movement's number for `holder` (another movement, or none:
// a number skipped on purpose). HeldAlready: the register holds it for this movement, in `state`.
// FirstCheckBelow: the first check asked for is below the counter (in `counter`); FirstCheckHeld:
// the register holds it; FirstCheckTooFar: it would skip more numbers than a skip may. Nothing
// written for any of them.
enum class CheckTakingKind {
  Taken,
  Carried,
  NoMovement,
  NoAccount,
  CounterAtLimit,
  InvalidCounter,
  NotACheckNumber,
  HeldElsewhere,
  HeldAlready,
  FirstCheckBelow,
  FirstCheckHeld,
  FirstCheckTooFar
};

struct CheckTaking {
  CheckTakingKind kind = CheckTakingKind::NoMovement;
  // UTF-8; Taken, or the movement's as stored; the counter as stored for InvalidCounter
  std::string number;
  // The BCT row after the increment (Taken): its key texts as stored and the new counter.
  std::string bank;
  std::string account_key2;
  std::string account;
  std::int64_t counter = 0;
  std::string holder{};  // HeldElsewhere
  std::string state{};   // HeldAlready: the register's code
};

// BCT.CONSECUTIVO is the suite's LONG: a counter that cannot be advanced gives no number.
constexpr bool counter_at_limit(std::int64_t counter) {
  return counter >= INT32_MAX || counter < INT32_MIN;
}

// The most numbers one skip makes unused: a mistyped number must not fill the register.
constexpr std::int64_t kLargestSkip = 10000;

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

  virtual DbError create_schema() = 0;
  virtual DbError missing_tables(std::vector<std::string>& missing) = 0;
  // The same, and the schema version the database records (nothing when none is).
  virtual DbError schema_state(std::vector<std::string>& missing, std::optional<std::string>& version) = 0;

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

  // What ends a read of rows that the transaction goes on to change, so that no other run changes
  // them in between: " FOR UPDATE" where rows are locked one by one, empty where a write
  // transaction holds the whole database.
  virtual std::string_view row_lock() const = 0;
  // The condition that the SQL expression's text, folded as text::search_folded() folds it, holds
  // `folded_part` (folded already), decided in the database; its parameters added to `params`.
  virtual std::string holds_folded(std::string_view expression, std::string_view folded_part,
                                   std::vector<Value>& params) const = 0;

  // One transaction (a savepoint inside an open one): a blank MBC.N_CHEQUE of the movement receives the
  // account's counter, which advances by one, and the number enters the check register as taken; a
  // number the movement holds already enters it as taken unless the register holds it. A missing
  // movement or account, a counter at its limit, or a number the register holds changes nothing.
  virtual DbError take_check_number(const CheckRequest& request, CheckTaking& result) = 0;
  // GCSS.CONSECUTIVO of the prefix, advanced by one in the same atomic step (inside an open
  // transaction, part of it); nothing for an unknown prefix. A stored value that is not a whole
  // number, or is below 1, is an error with `invalid_value` set, and changes nothing.
  virtual DbError next_in_series(std::string_view prefix, std::optional<std::int64_t>& value) = 0;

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

// A value as text (NULL: empty; numbers in their shortest decimal form), as an integer (a real is
// cut toward zero; text must be an integer) and as a real; nothing when it is no number.
// whole_number takes only a value that is a whole number as it stands.
std::string value_text(const Value& value);
std::optional<std::int64_t> value_integer(const Value& value);
std::optional<double> value_real(const Value& value);
std::optional<std::int64_t> whole_number(const Value& value);

struct ConnectOptions {
  std::chrono::milliseconds lock_timeout{30000};
  bool create = false;  // SQLite: create the file when it does not exist
};

// What a database URL names. sqlite:PATH and a plain path are SQLite; a postgresql:// or
// postgres:// URI and a string of libpq's keyword=value pairs (one that holds '=') are PostgreSQL;
// any other URL scheme (a name of two or more letters, digits, '+', '-' or '.' before a ':') is
// none: it is refused, never taken for a file name.
enum class DatabaseKind { SQLite, PostgreSQL, Unsupported };
DatabaseKind database_kind(std::string_view url);

// The URL as a message may show it: a PostgreSQL connection string read as libpq reads it and
// written again without its password, of one libpq cannot read or that is refused only its URI
// scheme, of an unsupported URL only its scheme.
std::string shown_database(std::string_view url);

// Opens the database the URL names. On failure the message is one line naming no password.
std::unique_ptr<Connection> connect(std::string_view url, const ConnectOptions& options, DbError& error);

}  // namespace kmp27::dk71
