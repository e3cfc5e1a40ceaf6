#include "db/sqlite/sqlite_backend.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "db/dialect.h"
#include "text/search_fold.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

using Handle = std::shared_ptr<sqlite3>;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

DbError error_from(sqlite3* db, int rc) {
  DbError error;
  error.message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (error.message.empty()) error.message = sqlite3_errstr(rc);
  error.code = std::to_string(rc);
  // A stale snapshot is refused at once, without waiting: no lock wait ran out.
  const int primary = rc & 0xFF;
  error.lock_timeout = (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && rc != SQLITE_BUSY_SNAPSHOT;
  return error;
}

// text::search_folded() as an SQL function of the connection, for searches; NULL stays NULL.
constexpr std::string_view kFoldFunction = "kmp27_fold";

void fold_text(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  if (text == nullptr) return sqlite3_result_error_nomem(context);
  const std::string folded =
      text::search_folded({text, static_cast<std::size_t>(sqlite3_value_bytes(values[0]))});
  sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int register_fold(sqlite3* db) {
  return sqlite3_create_function_v2(db, kFoldFunction.data(), 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fold_text,
                                    nullptr, nullptr, nullptr);
}

// Texts are copied only for a statement that outlives the call (one that yields rows).
int bind(sqlite3_stmt* statement, std::span<const Value> params, bool copy) {
  for (std::size_t k = 0; k < params.size(); ++k) {
    const int n = static_cast<int>(k + 1);
    const Value& value = params[k];
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(statement, n, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(statement, n, *d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      rc = sqlite3_bind_text64(statement, n, s->data(), s->size(), copy ? SQLITE_TRANSIENT : SQLITE_STATIC,
                               SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(statement, n);
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

Value column_value(sqlite3_stmt* statement, int i) {
  switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, i);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, i);
    case SQLITE_NULL:
      return std::monostate{};
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      return std::string(text != nullptr ? text : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
    }
  }
}

// Prepared statements by their text, most recently used first, so that the same statement is not
// parsed again for every movement. A statement is taken out while in use.
class PreparedStatements {
 public:
  StatementHandle take(std::string_view sql) {
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const auto& p) { return p.first == sql; });
    if (kept == kept_.end()) return nullptr;
    StatementHandle statement = std::move(kept->second);
    kept_.erase(kept);
    return statement;
  }

  void keep(std::string sql, StatementHandle statement) {
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    kept_.emplace(kept_.begin(), std::move(sql), std::move(statement));
    if (kept_.size() > kKept) kept_.pop_back();
  }

 private:
  static constexpr std::size_t kKept = 32;
  std::vector<std::pair<std::string, StatementHandle>> kept_;
};

// The rows of one statement: stepped on demand, or all at once when the connection needs to run
// another statement (an unfinished one would keep its read snapshot, and a later write could then
// not begin). An error met while stepping is kept until the reader reaches it.
class Rows {
 public:
  Rows(Handle db, StatementHandle statement, std::string sql, std::weak_ptr<PreparedStatements> prepared)
      : db_(std::move(db)),
        statement_(std::move(statement)),
        sql_(std::move(sql)),
        prepared_(std::move(prepared)) {
    const int n = sqlite3_column_count(statement_.get());
    for (int i = 0; i < n; ++i) columns_.emplace_back(sqlite3_column_name(statement_.get(), i));
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  ~Rows() { give_back(); }

  const std::vector<std::string>& columns() const { return columns_; }
  const DbError& error() const { return error_; }

  bool step() {
    if (!statement_) return false;
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) {
      std::vector<Value> row;
      row.reserve(columns_.size());
      for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        row.push_back(column_value(statement_.get(), i));
      buffered_.push_back(std::move(row));
      return true;
    }
    if (rc != SQLITE_DONE) error_ = error_from(db_.get(), rc);
    give_back();
    return false;
  }

  void read_to_end() {
    while (step()) {
    }
  }

  bool next(std::vector<Value>& row, DbError& error) {
    if (buffered_.empty()) step();
    if (buffered_.empty()) {
      error = error_;
      return false;
    }
    row = std::move(buffered_.front());
    buffered_.pop_front();
    error = {};
    return true;
  }

 private:
  // The statement goes back to the connection's prepared ones, or is finalized when the
  // connection is gone.
  void give_back() {
    if (!statement_) return;
    if (const auto prepared = prepared_.lock()) prepared->keep(std::move(sql_), std::move(statement_));
    statement_.reset();
  }

  Handle db_;
  StatementHandle statement_;
  std::string sql_;
  std::weak_ptr<PreparedStatements> prepared_;
  std::vector<std::string> columns_;
  std::deque<std::vector<Value>> buffered_;
  DbError error_;
};

class SqliteCursor final : public Cursor {
 public:
  explicit SqliteCursor(std::shared_ptr<Rows> rows) : rows_(std::move(rows)) {}
  const std::vector<std::string>& columns() const override { return rows_->columns(); }
  bool next(std::vector<Value>& row, DbError& error) override { return rows_->next(row, error); }

 private:
  std::shared_ptr<Rows> rows_;
};

bool only_blanks_or_semicolons(const char* tail) {
  for (; *tail != '\0'; ++tail)
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') return false;
  return true;
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(Handle db) : db_(std::move(db)) {}

  void set_lock_timeout(std::chrono::milliseconds timeout) override {
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT32_MAX);
    sqlite3_busy_timeout(db_.get(), static_cast<int>(ms));
  }

  const Catalogue& catalogue() const override { return sqlite_catalogue(); }

  DbError run_statement(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
                        std::int64_t* changes) override {
    rows.reset();
    if (changes != nullptr) *changes = 0;
    finish_pending_rows();
    // A statement that brings its values as literals runs with parameters in their place, so that
    // statements differing only in their values are parsed once. Where a parameter may not stand
    // (a default, a pragma), the text runs as it was written.
    StatementHandle statement;
    const LiteralParameters shaped = params.empty() ? literals_as_parameters(sql) : LiteralParameters{};
    std::vector<Value> literal_values;
    if (!shaped.values.empty() && prepare(shaped.sql, statement).ok() && statement &&
        sqlite3_bind_parameter_count(statement.get()) == static_cast<int>(shaped.values.size())) {
      sql = shaped.sql;
      literal_values.assign(shaped.values.begin(), shaped.values.end());
      params = literal_values;
    } else {
      statement.reset();
      if (DbError error = prepare(sql, statement); !error.ok() || !statement) return error;
    }
    const bool yields_rows = sqlite3_column_count(statement.get()) > 0;
    if (const int rc = bind(statement.get(), params, yields_rows); rc != SQLITE_OK)
      return error_from(db_.get(), rc);

    if (yields_rows) {
      const bool writes = sqlite3_stmt_readonly(statement.get()) == 0;
      auto state = std::make_shared<Rows>(db_, std::move(statement), std::string(sql), prepared_);
      // A statement that writes runs to its end now, so that its change is committed; a query
      // reads its first row, so that a failing one fails here.
      if (writes) {
        state->read_to_end();
      } else {
        state->step();
      }
      if (!state->error().ok()) return state->error();
      if (changes != nullptr && writes) *changes = sqlite3_changes64(db_.get());
      if (!writes) pending_.push_back(state);
      rows = std::make_unique<SqliteCursor>(std::move(state));
      return {};
    }

    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return error_from(db_.get(), rc);
    if (changes != nullptr) *changes = sqlite3_changes64(db_.get());
    prepared_->keep(std::string(sql), std::move(statement));
    return {};
  }

  DbError begin_write() override {
    if (!in_transaction()) {
      savepoints_ = 0;
      return execute(*this, "BEGIN IMMEDIATE");
    }
    const DbError error = execute(*this, savepoint_statement("SAVEPOINT ", savepoints_ + 1));
    if (error.ok()) ++savepoints_;
    return error;
  }

  DbError commit() override {
    if (savepoints_ == 0 || !in_transaction()) return execute(*this, "COMMIT");
    const DbError error = execute(*this, savepoint_statement("RELEASE ", savepoints_));
    if (error.ok()) --savepoints_;
    return error;
  }

  DbError rollback() override {
    if (!in_transaction()) return {};
    if (savepoints_ == 0) return execute(*this, "ROLLBACK");
    DbError error = execute(*this, savepoint_statement("ROLLBACK TO ", savepoints_));
    if (error.ok()) error = execute(*this, savepoint_statement("RELEASE ", savepoints_));
    if (error.ok()) --savepoints_;
    return error;
  }

  bool in_transaction() const override { return sqlite3_get_autocommit(db_.get()) == 0; }

  // The data version moves with every commit of another connection, this process's included;
  // reading it reads no table.
  DbError changed_elsewhere(std::string_view, bool& changed) override {
    changed = false;
    std::vector<std::vector<Value>> rows;
    if (DbError error = query_rows(*this, "PRAGMA data_version", {}, rows); !error.ok()) return error;
    const std::optional<std::int64_t> version =
        rows.empty() || rows.front().empty() ? std::nullopt : value_integer(rows.front().front());
    changed = !data_version_ || version != data_version_;
    data_version_ = version;
    return {};
  }

  // The transaction holds the whole database: no row needs a lock of its own.
  std::string_view row_lock() const override { return {}; }
  // LIKE over the folded text, with '%' and '_' as characters.
  std::string holds_folded(std::string_view expression, std::string_view folded_part,
                           std::vector<Value>& params) const override {
    std::string pattern = "%";
    for (const char c : folded_part) {
      if (c == '%' || c == '_' || c == '!') pattern += '!';
      pattern += c;
    }
    params.emplace_back(pattern + "%");
    return std::string(kFoldFunction) + "(" + std::string(expression) + ") LIKE ? ESCAPE '!'";
  }

 private:
  static std::string savepoint_statement(std::string_view verb, int depth) {
    return std::string(verb) + "kmp27_" + std::to_string(depth);
  }

  void finish_pending_rows() {
    for (const auto& weak : pending_)
      if (const auto rows = weak.lock()) rows->read_to_end();
    pending_.clear();
  }

  DbError prepare(std::string_view sql, StatementHandle& statement) {
    statement = prepared_->take(sql);
    if (statement) return {};
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    statement.reset(raw);
    if (rc != SQLITE_OK) return error_from(db_.get(), rc);
    const std::string rest(tail, sql.data() + sql.size());
    if (!only_blanks_or_semicolons(rest.c_str())) {
      statement.reset();
      return {"El texto contiene más de una instrucción SQL", std::to_string(SQLITE_MISUSE), false};
    }
    return {};
  }

  Handle db_;
  int savepoints_ = 0;                        // open inside the current transaction
  std::optional<std::int64_t> data_version_;  // as changed_elsewhere() last read it
  std::shared_ptr<PreparedStatements> prepared_ = std::make_shared<PreparedStatements>();
  std::vector<std::weak_ptr<Rows>> pending_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, const ConnectOptions& options,
                                        DbError& error) {
  // SQLite would take an empty file for an empty database and make it one at its first write: only
  // a caller that creates databases may have that.
  struct stat file {};
  if (!options.create && ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_size == 0) {
    error = {"no se puede abrir la base de datos SQLite " + path + ": el archivo está vacío",
             std::to_string(SQLITE_NOTADB), false};
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (options.create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Handle db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    error = error_from(raw, rc);
    error.message = "no se puede abrir la base de datos SQLite " + path + ": " + error.message;
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  if (const int made = register_fold(raw); made != SQLITE_OK) {
    error = error_from(raw, made);
    error.message = "no se puede abrir la base de datos SQLite " + path + ": " + error.message;
    return nullptr;
  }
  auto connection = std::make_unique<SqliteConnection>(std::move(db));
  connection->set_lock_timeout(options.lock_timeout);
  const auto unanswered = [&](DbError failed) {
    error = std::move(failed);
    error.message = "la base de datos SQLite " + path + " no responde: " + error.message;
    return nullptr;
  };
  // WAL mode is written into the file: a file that is not yet a database of this schema (another
  // program's, or one that lacks tables) is only read, so the caller can refuse it unchanged.
  bool of_this_schema = options.create;
  if (!of_this_schema && !options.own_tables.empty()) {
    std::vector<std::string> missing;
    if (DbError failed = missing_tables(*connection, options.own_tables, missing); !failed.ok())
      return unanswered(failed);
    of_this_schema = missing.empty();
  }
  if (DbError failed = execute(*connection, "PRAGMA synchronous = FULL"); !failed.ok())
    return unanswered(failed);
  if (of_this_schema)
    if (DbError failed = execute(*connection, "PRAGMA journal_mode = WAL"); !failed.ok())
      return unanswered(failed);
  return connection;
}

}  // namespace kmp27::dk71
