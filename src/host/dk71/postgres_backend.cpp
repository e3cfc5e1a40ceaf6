#include "dk71/postgres_backend.h"

#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "dk71/numbering_steps.h"
#include "dk71/postgres_url.h"
#include "dk71/postgres_values.h"
#include "dk71/round_trips.h"
#include "dk71/schema.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

constexpr const char* kConnectionFailure = "08006";
constexpr const char* kLockNotAvailable = "55P03";
constexpr const char* kInFailedTransaction = "25P02";
constexpr const char* kNoActiveTransaction = "25P01";

// Any key, as long as no other part of the database uses it: init-db runs one at a time.
constexpr std::int64_t kSchemaLockKey = 0x4B4D503237534348;  // "KMP27SCH"

struct ConnDeleter {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Result = PgResult;

// libpq messages may run over several lines; the error state holds one.
std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

DbError lost_connection(PGconn* conn) {
  std::string message = one_line(PQerrorMessage(conn));
  if (message.empty()) message = "se perdió la conexión con el servidor PostgreSQL";
  return {message, kConnectionFailure, false};
}

DbError error_of(PGconn* conn, const PGresult* result) {
  if (PQstatus(conn) == CONNECTION_BAD) return lost_connection(conn);
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  DbError error;
  error.message = one_line(primary != nullptr ? primary : PQerrorMessage(conn));
  if (error.message.empty()) error.message = "error de PostgreSQL";
  error.code = state != nullptr ? state : kConnectionFailure;
  error.lock_timeout = error.code == kLockNotAvailable;
  return error;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(std::unique_ptr<PGconn, ConnDeleter> conn) : conn_(std::move(conn)) {}

  // Takes effect at once; a setting made inside a transaction is made again after it, since a
  // rollback would undo it. An aborted transaction refuses it until then.
  void set_lock_timeout(std::chrono::milliseconds timeout) override {
    timeout_ = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT32_MAX);
    timeout_applied_ = false;
    if (PQstatus(conn_.get()) == CONNECTION_OK && !aborted()) apply_lock_timeout();
  }

  // The first statement of a fresh database may race another init-db's: they take turns.
  DbError create_schema() override {
    return in_write_transaction(*this, [this] {
      const Value key[] = {kSchemaLockKey};
      DbError error = execute(*this, "SELECT pg_advisory_xact_lock(?)", key);
      for (const std::string& sql : postgres_schema_statements()) {
        if (!error.ok()) break;
        error = execute(*this, sql);
      }
      return error;
    });
  }

  DbError missing_tables(std::vector<std::string>& missing) override {
    return missing_from(
        *this, "SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') AND pg_table_is_visible(oid)",
        missing);
  }

  DbError run_statement(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
                        std::int64_t* changes) override {
    rows.reset();
    if (changes != nullptr) *changes = 0;
    if (PQstatus(conn_.get()) != CONNECTION_OK) return lost_connection(conn_.get());
    if (!timeout_applied_ && !in_transaction()) {
      if (DbError error = apply_lock_timeout(); !error.ok()) return error;
    }
    const PgParameters values(params);
    Result result = execute_statement(sql, values);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK) {
      if (changes != nullptr && !std::string_view(PQcmdStatus(result.get())).starts_with("SELECT"))
        *changes = pg_changed_rows(result.get());
      rows = pg_rows(std::move(result));
      return {};
    }
    if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
      if (changes != nullptr) *changes = pg_changed_rows(result.get());
      return {};
    }
    return error_of(conn_.get(), result.get());
  }

  // Savepoints and their releases wait to go to the server with the next statement, in one round
  // trip; a savepoint nothing ran under is never sent. An aborted transaction gets them at once,
  // so that their failure is reported where it happens.
  DbError begin_write() override {
    if (!in_transaction()) {
      savepoints_ = 0;
      deferred_.clear();
      return execute(*this, "BEGIN");
    }
    const std::string savepoint = savepoint_statement("SAVEPOINT ", savepoints_ + 1);
    if (!aborted()) {
      deferred_.push_back(savepoint);
      ++savepoints_;
      return {};
    }
    const DbError error = result_error(with_deferred({savepoint}));
    if (error.ok()) ++savepoints_;
    return error;
  }

  // COMMIT of a transaction that a failed statement aborted ends it undone, without an error from
  // the server: the loss is reported here.
  DbError commit() override {
    if (!in_transaction()) {
      if (PQstatus(conn_.get()) != CONNECTION_OK) return lost_connection(conn_.get());
      return {"no hay ninguna transacción abierta", kNoActiveTransaction, false};
    }
    if (savepoints_ == 0) {
      const Result result = with_deferred({"COMMIT"});
      if (in_transaction()) {
        // A deferred statement failed and the COMMIT behind it was skipped.
        const DbError error = result_error(result);
        const Result ended = exec("ROLLBACK");
        return error.ok() ? error_of(conn_.get(), ended.get()) : error;
      }
      DbError error = result_error(result);
      if (error.ok() && std::string_view(PQcmdStatus(result.get())) == "ROLLBACK")
        error = {"la transacción fue abortada por una instrucción fallida y se deshizo", kInFailedTransaction,
                 false};
      return error;
    }
    const std::string savepoint = savepoint_statement("SAVEPOINT ", savepoints_);
    const std::string release = savepoint_statement("RELEASE ", savepoints_);
    if (aborted()) {
      const DbError error = result_error(with_deferred({release}));
      if (error.ok()) --savepoints_;
      return error;
    }
    if (!deferred_.empty() && deferred_.back() == savepoint) {
      deferred_.pop_back();
    } else {
      deferred_.push_back(release);
    }
    --savepoints_;
    return {};
  }

  DbError rollback() override {
    if (!in_transaction()) return {};
    if (savepoints_ == 0) {
      deferred_.clear();
      return execute(*this, "ROLLBACK");
    }
    if (!deferred_.empty() && deferred_.back() == savepoint_statement("SAVEPOINT ", savepoints_)) {
      deferred_.pop_back();
      --savepoints_;
      return {};
    }
    const DbError error = result_error(with_deferred(
        {savepoint_statement("ROLLBACK TO ", savepoints_), savepoint_statement("RELEASE ", savepoints_)}));
    if (error.ok()) --savepoints_;
    return error;
  }

  bool in_transaction() const override {
    switch (PQtransactionStatus(conn_.get())) {
      case PQTRANS_INTRANS:
      case PQTRANS_INERROR:
      case PQTRANS_ACTIVE:
        return true;
      default:
        return false;
    }
  }

  std::string_view row_lock() const override { return " FOR UPDATE"; }

  // The movement's row is locked first, so a run that waited for it reads the number the other run
  // recorded; the account's row is locked from its read to its increment.
  DbError take_check_number(const CheckRequest& request, CheckTaking& result) override {
    result = {};
    return in_write_transaction(*this, [&] { return take_check_number_steps(*this, request, result); });
  }

  // One statement: atomic on its own; inside an open transaction under a savepoint of its own, so
  // that its failure does not abort the rest.
  DbError next_in_series(std::string_view prefix, std::optional<std::int64_t>& value) override {
    if (!in_transaction()) return next_in_series_step(*this, prefix, value);
    return in_write_transaction(*this, [&] { return next_in_series_step(*this, prefix, value); });
  }

 private:
  static std::string savepoint_statement(std::string_view verb, int depth) {
    return std::string(verb) + "kmp27_" + std::to_string(depth);
  }

  // The host's statements (those with parameters) come back again and again with other values:
  // each is prepared once per connection, so the server parses and plans it once. The module's own
  // statements carry their values as literals and are sent as they are.
  Result execute_statement(std::string_view sql, const PgParameters& values) {
    PGconn* conn = conn_.get();
    const int count = static_cast<int>(values.texts.size());
    std::string name;
    if (count > 0) {
      Result failed = prepare(sql, values, name);
      if (failed) return failed;
    }
    const std::string text = name.empty() ? numbered_placeholders(sql) : std::string();
    if (deferred_.empty()) {
      count_round_trip();
      if (!name.empty())
        return Result(PQexecPrepared(conn, name.c_str(), count, values.pointers.data(), nullptr, nullptr, 0));
      return Result(PQexecParams(conn, text.c_str(), count, values.types.data(), values.pointers.data(),
                                 nullptr, nullptr, 0));
    }
    return round_trip(1, [&] {
      if (!name.empty())
        return PQsendQueryPrepared(conn, name.c_str(), count, values.pointers.data(), nullptr, nullptr, 0);
      return PQsendQueryParams(conn, text.c_str(), count, values.types.data(), values.pointers.data(),
                               nullptr, nullptr, 0);
    });
  }

  // Sets `name` to the name the statement is prepared under on this connection (prepared now on
  // first use), or leaves it empty when the statement is to be sent as it is; the failed
  // preparation's result otherwise.
  Result prepare(std::string_view sql, const PgParameters& values, std::string& name) {
    if (prepared_.size() >= kPreparedKept) return nullptr;
    std::string key(sql);
    for (const Oid type : values.types) key += '\0' + std::to_string(type);
    if (const auto kept = prepared_.find(key); kept != prepared_.end()) {
      name = kept->second;
      return nullptr;
    }
    // Preparing takes the tables' locks and can fail: the savepoints waiting to be sent must exist
    // by then, so that such a failure undoes only what they guard.
    if (!deferred_.empty()) {
      Result flushed = with_deferred({});
      if (result_failed(flushed)) return flushed;
    }
    const std::string made_name = "kmp27_s" + std::to_string(prepared_.size() + 1);
    count_round_trip();
    Result made(PQprepare(conn_.get(), made_name.c_str(), numbered_placeholders(sql).c_str(),
                          static_cast<int>(values.types.size()), values.types.data()));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return made;
    prepared_.emplace(std::move(key), made_name);
    name = made_name;
    return nullptr;
  }

  Result exec(const std::string& sql) {
    count_round_trip();
    return Result(PQexec(conn_.get(), sql.c_str()));
  }

  bool aborted() const { return PQtransactionStatus(conn_.get()) == PQTRANS_INERROR; }

  // The deferred statements and then these, in one round trip.
  Result with_deferred(const std::vector<std::string>& statements) {
    if (deferred_.empty() && statements.size() == 1) return exec(statements[0]);
    return round_trip(statements.size(), [&] {
      int sent = 1;
      for (std::size_t k = 0; k < statements.size() && sent == 1; ++k)
        sent =
            PQsendQueryParams(conn_.get(), statements[k].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
      return sent;
    });
  }

  // Sends the deferred statements, then the `statements` that `send` sends, and waits once for all
  // their results: the first failure's result, else the last command's. After a failure the
  // server skips the rest up to the sync point.
  Result round_trip(std::size_t statements, const std::function<int()>& send) {
    PGconn* conn = conn_.get();
    std::vector<std::string> deferred;
    deferred.swap(deferred_);
    if (PQenterPipelineMode(conn) != 1) return nullptr;
    int sent = 1;
    for (const std::string& statement : deferred)
      if (sent == 1)
        sent = PQsendQueryParams(conn, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (sent == 1) sent = send();
    if (sent == 1) sent = PQpipelineSync(conn);
    count_round_trip(static_cast<int>(deferred.size() + statements));
    Result failure;
    Result last;
    for (int empty = 0; sent == 1 && empty < 2 && PQstatus(conn) == CONNECTION_OK;) {
      Result result(PQgetResult(conn));
      if (!result) {
        ++empty;
        continue;
      }
      empty = 0;
      const ExecStatusType status = PQresultStatus(result.get());
      if (status == PGRES_PIPELINE_SYNC) break;
      if (status == PGRES_PIPELINE_ABORTED) continue;
      if (status == PGRES_FATAL_ERROR && !failure) {
        failure = std::move(result);
      } else {
        last = std::move(result);
      }
    }
    PQexitPipelineMode(conn);
    return failure ? std::move(failure) : std::move(last);
  }

  static bool result_failed(const Result& result) {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
  }

  DbError result_error(const Result& result) {
    return result_failed(result) ? error_of(conn_.get(), result.get()) : DbError{};
  }

  DbError apply_lock_timeout() {
    const std::string sql = "SET lock_timeout = " + std::to_string(timeout_);
    const Result result = exec(sql);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) return error_of(conn_.get(), result.get());
    timeout_applied_ = !in_transaction();
    return {};
  }

  static constexpr std::size_t kPreparedKept = 256;

  std::unique_ptr<PGconn, ConnDeleter> conn_;
  std::unordered_map<std::string, std::string> prepared_;  // statement and parameter types → name
  std::vector<std::string> deferred_;                      // savepoint statements not sent yet
  int savepoints_ = 0;                                     // open inside the current transaction
  std::chrono::milliseconds::rep timeout_ = 30000;
  bool timeout_applied_ = false;
};

void ignore_notice(void*, const char*) {}

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& url, const ConnectOptions& options,
                                          DbError& error) {
  static constexpr std::string_view kCannotConnect = "no se puede conectar con la base de datos PostgreSQL: ";
  const PostgresUrl read = read_postgres_url(url);
  if (!read.refusal.empty()) {
    error = {std::string(kCannotConnect) + read.refusal, kConnectionFailure, false};
    return nullptr;
  }
  const char* keywords[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
  const char* values[] = {url.c_str(), "UTF8", "kmp27", nullptr};
  std::unique_ptr<PGconn, ConnDeleter> conn(PQconnectdbParams(keywords, values, 1));
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    error = {std::string(kCannotConnect) +
                 without_password(one_line(conn ? PQerrorMessage(conn.get()) : "sin memoria"), read),
             kConnectionFailure, false};
    return nullptr;
  }
  PQsetNoticeProcessor(conn.get(), ignore_notice, nullptr);
  count_round_trip();
  const Result set(PQexec(conn.get(),
                          "SET standard_conforming_strings = on; SET DateStyle = 'ISO, YMD'; "
                          "SET client_min_messages = warning"));
  if (PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
    error = error_of(conn.get(), set.get());
    error.message = "la base de datos PostgreSQL no responde: " + without_password(error.message, read);
    return nullptr;
  }
  auto connection = std::make_unique<PostgresConnection>(std::move(conn));
  connection->set_lock_timeout(options.lock_timeout);
  return connection;
}

}  // namespace kmp27::dk71
