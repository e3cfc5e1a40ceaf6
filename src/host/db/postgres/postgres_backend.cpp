#include "db/postgres/postgres_backend.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_map>
#include <utility>

#include "db/postgres/postgres_url.h"
#include "db/postgres/postgres_values.h"
#include "db/round_trips.h"
#include "text/search_fold.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

constexpr const char* kConnectionFailure = "08006";
constexpr const char* kLockNotAvailable = "55P03";
constexpr const char* kInFailedTransaction = "25P02";
constexpr const char* kNoActiveTransaction = "25P01";
constexpr const char* kCachedPlanChanged = "0A000";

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
  // rollback would undo it. An aborted transaction refuses it until then. A setting that fails stays
  // to be made: ready() makes it again before the next statement outside a transaction, which
  // returns that failure.
  void set_lock_timeout(std::chrono::milliseconds timeout) override {
    timeout_ = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT32_MAX);
    timeout_applied_ = false;
    if (PQstatus(conn_.get()) == CONNECTION_OK && !aborted()) static_cast<void>(apply_lock_timeout());
  }

  const Catalogue& catalogue() const override { return postgres_catalogue(); }

  DbError run_statement(std::string_view sql, std::span<const Value> params, std::unique_ptr<Cursor>& rows,
                        std::int64_t* changes) override {
    rows.reset();
    if (changes != nullptr) *changes = 0;
    if (DbError error = ready(); !error.ok()) return error;
    const std::optional<ServerParameters> shaped = params.empty() ? literals_for_server(sql) : std::nullopt;
    if (shaped) {
      sql = shaped->sql;
      params = shaped->values;
    }
    const PgParameters values(params);
    for (bool again = false;; again = true) {
      Outgoing statement;
      if (Result failed = outgoing(sql, values, statement)) return error_of(conn_.get(), failed.get());
      const DbError error = deferred_.empty()
                                ? take_result(exec(statement), rows, changes)
                                : take_result(first_failure_or_last(exchange({statement})), rows, changes);
      // Outside a transaction the failure undid nothing else: once more, prepared anew.
      if (!forget_if_stale(error, statement.name) || in_transaction() || again) return error;
    }
  }

  // One round trip: the statements, each after the one before; then, apart from them, the reads:
  // under a savepoint inside a transaction (rolled back to when a read fails), after a sync point
  // outside one (so that they run in a transaction of their own). A read not prepared yet is
  // prepared there too, so that a preparation that fails (it takes the tables' locks) is a failed
  // read and nothing more.
  DbError run_statements(std::span<Statement> statements, std::span<Statement> reads) override {
    for (const std::span<Statement> group : {statements, reads}) {
      for (Statement& statement : group) {
        statement.rows.reset();
        statement.changes = 0;
        statement.error = {};
      }
    }
    if (DbError error = ready(); !error.ok()) return error;
    const bool transaction = in_transaction();
    const int depth = savepoints_ + 1;
    std::vector<PgParameters> values;
    values.reserve(statements.size() + reads.size());
    std::vector<Outgoing> items;
    for (const Statement& statement : statements) {
      const std::optional<ServerParameters> shaped =
          statement.params.empty() ? literals_for_server(statement.sql) : std::nullopt;
      values.emplace_back(shaped ? shaped->values : statement.params);
      items.emplace_back();
      if (Result failed = outgoing(shaped ? shaped->sql : statement.sql, values.back(), items.back()))
        return error_of(conn_.get(), failed.get());
    }
    struct Preparing {
      std::size_t item;
      std::string key;
    };
    std::vector<Preparing> preparing;
    std::vector<std::size_t> read_items;
    if (!reads.empty())
      items.push_back(transaction ? Outgoing{.text = savepoint_statement("SAVEPOINT ", depth)}
                                  : Outgoing{.sync = true});
    for (const Statement& read : reads) {
      values.emplace_back(read.params);
      Outgoing statement{.values = &values.back()};
      std::string key = prepared_key(read.sql, values.back());
      if (const auto kept = prepared_.find(key); kept != prepared_.end()) {
        statement.name = kept->second;
      } else if (!values.back().texts.empty() && prepared_.size() < kPreparedKept) {
        statement.name = new_name();
        preparing.push_back({items.size(), std::move(key)});
        items.push_back({.text = numbered_placeholders(read.sql),
                         .name = statement.name,
                         .values = &values.back(),
                         .prepare = true});
      } else {
        statement.text = numbered_placeholders(read.sql);
      }
      read_items.push_back(items.size());
      items.push_back(std::move(statement));
    }
    if (!reads.empty() && transaction) items.push_back({.text = savepoint_statement("RELEASE ", depth)});

    const std::size_t deferred = deferred_.size();
    std::vector<Result> results = exchange(items);
    if (results.empty()) return lost_connection(conn_.get());
    // A deferred statement that failed took the place of the first statement.
    for (std::size_t k = 0; k < deferred; ++k) {
      if (results[k] && result_failed(results[k])) {
        const DbError error = error_of(conn_.get(), results[k].get());
        if (!statements.empty()) statements.front().error = error;
        return error;
      }
    }
    for (std::size_t k = 0; k < statements.size(); ++k) {
      Statement& statement = statements[k];
      statement.error = take_result(std::move(results[deferred + k]), statement.rows, &statement.changes);
      forget_if_stale(statement.error, items[k].name);
      if (!statement.error.ok()) return statement.error;
    }
    if (reads.empty()) return {};
    for (Preparing& made : preparing)
      if (!result_failed(results[deferred + made.item]))
        prepared_.emplace(std::move(made.key), items[made.item].name);
    bool failed = false;
    for (std::size_t k = 0; k < reads.size(); ++k) {
      Statement& read = reads[k];
      read.error = take_result(std::move(results[deferred + read_items[k]]), read.rows, &read.changes);
      forget_if_stale(read.error, items[read_items[k]].name);
      failed = failed || !read.error.ok();
    }
    if (!transaction) return {};
    if (!failed) return result_error(results.back());
    // Until it is back at the savepoint, the transaction refuses every statement.
    return result_error(
        with_deferred({savepoint_statement("ROLLBACK TO ", depth), savepoint_statement("RELEASE ", depth)}));
  }

  // Savepoints and their releases, and the BEGIN itself, wait to go to the server with the next
  // statement, in one round trip; a savepoint or a transaction nothing ran under is never sent. An
  // aborted transaction gets them at once, so that their failure is reported where it happens.
  DbError begin_write() override {
    if (!in_transaction()) {
      if (DbError error = ready(); !error.ok()) return error;
      savepoints_ = 0;
      deferred_ = {"BEGIN"};
      begin_deferred_ = true;
      return {};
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
      if (begin_deferred_ && deferred_.size() == 1) return forget_transaction();
      return end_transaction({{.text = "COMMIT"}});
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

  // The COMMIT and `then` in one round trip. A transaction that a failed statement aborted, whose
  // COMMIT would undo it without an error and let `then` run, is committed as commit() does.
  DbError commit_then(std::string_view then, std::span<const Value> params) override {
    if (!in_transaction() || savepoints_ > 0 || aborted() || (begin_deferred_ && deferred_.size() == 1))
      return Connection::commit_then(then, params);
    if (DbError error = ready(); !error.ok()) return error;
    // Not prepared here: a preparation that failed would abort the transaction before its COMMIT.
    const PgParameters values(params);
    Outgoing after{.values = &values};
    if (const auto kept = prepared_.find(prepared_key(then, values)); kept != prepared_.end()) {
      after.name = kept->second;
    } else {
      after.text = numbered_placeholders(then);
    }
    return end_transaction({{.text = "COMMIT"}, after});
  }

  DbError rollback() override {
    if (!in_transaction()) return {};
    if (savepoints_ == 0) {
      if (begin_deferred_) return forget_transaction();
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
    if (begin_deferred_) return PQstatus(conn_.get()) == CONNECTION_OK;
    switch (PQtransactionStatus(conn_.get())) {
      case PQTRANS_INTRANS:
      case PQTRANS_INERROR:
      case PQTRANS_ACTIVE:
        return true;
      default:
        return false;
    }
  }

  // The server closes the socket of a session it ends, after a last message: both are read here,
  // a few at a time, without sending anything.
  bool session_lost() override {
    PGconn* const conn = conn_.get();
    for (int read = 0; read < 4 && PQstatus(conn) == CONNECTION_OK; ++read) {
      pollfd socket{.fd = PQsocket(conn), .events = POLLIN, .revents = 0};
      if (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0) break;
      if (PQconsumeInput(conn) == 0) break;
    }
    return PQstatus(conn) != CONNECTION_OK;
  }

  // LISTEN on the first look; after it, what the socket holds is read without waiting, and the
  // notifications that came with it, or with the answer to any statement since, are taken.
  DbError changed_elsewhere(std::string_view channel, bool& changed) override {
    changed = false;
    PGconn* const conn = conn_.get();
    if (listening_ != channel) {
      if (DbError error = ready(); !error.ok()) return error;
      char* const name = PQescapeIdentifier(conn, channel.data(), channel.size());
      if (name == nullptr) return error_of(conn, nullptr);
      const std::string listen = "LISTEN " + std::string(name);
      PQfreemem(name);
      if (DbError error = result_error(exec(listen)); !error.ok()) return error;
      listening_ = channel;
      changed = true;
    } else if (pollfd socket{.fd = PQsocket(conn), .events = POLLIN, .revents = 0};
               socket.fd >= 0 && ::poll(&socket, 1, 0) > 0 && PQconsumeInput(conn) == 0) {
      return lost_connection(conn);
    }
    while (PGnotify* const notice = PQnotifies(conn)) {
      changed = changed || channel == notice->relname;
      PQfreemem(notice);
    }
    return PQstatus(conn) == CONNECTION_OK ? DbError{} : lost_connection(conn);
  }

  std::string_view row_lock() const override { return " FOR UPDATE"; }
  // A regular expression that takes, for each character of the part, any character that folds
  // into it: folding is character by character, so it matches where the folded text holds the
  // part. Needs no extension, and the server runs it in a fraction of what translate() over the
  // whole table costs per row.
  std::string holds_folded(std::string_view expression, std::string_view folded_part,
                           std::vector<Value>& params) const override {
    std::string pattern = "***:";  // the rest is an advanced expression, whatever the server's flavour
    for (const text::Alike& alike : text::folded_alike(folded_part)) {
      const auto c = static_cast<unsigned char>(alike.character.front());
      const bool punctuation = c < 0x80 && !std::isalnum(c);
      if (!alike.others.empty())
        pattern += "[" + alike.character + alike.others + "]";
      else
        pattern += (punctuation ? "\\" : "") + alike.character;
    }
    params.emplace_back(pattern);
    return std::string(expression) + " ~ ?";
  }

 private:
  static std::string savepoint_statement(std::string_view verb, int depth) {
    return std::string(verb) + "kmp27_" + std::to_string(depth);
  }

  // One statement of a round trip: prepared under `name`, or sent as `text`, with `values` (none
  // when null); `text` to be prepared under `name`, for the statements after it; or a sync point,
  // up to which the server skips what follows a failure.
  struct Outgoing {
    std::string text{};
    std::string name{};
    const PgParameters* values = nullptr;
    bool prepare = false;
    bool sync = false;
  };

  // An outgoing statement's parameters as libpq takes them.
  struct Arguments {
    explicit Arguments(const Outgoing& statement)
        : count(statement.values != nullptr ? static_cast<int>(statement.values->texts.size()) : 0),
          types(count > 0 ? statement.values->types.data() : nullptr),
          pointers(count > 0 ? statement.values->pointers.data() : nullptr) {}
    int count;
    const Oid* types;
    const char* const* pointers;
  };

  // The connection up, and the lock timeout of a transaction about to begin in force.
  DbError ready() {
    if (PQstatus(conn_.get()) != CONNECTION_OK) return lost_connection(conn_.get());
    if (!timeout_applied_ && !in_transaction()) return apply_lock_timeout();
    return {};
  }

  // Statements with parameters (the host's, and the module's with their literals made parameters)
  // come back again and again with other values: each is prepared once per connection, so the
  // server parses and plans it once. The failed preparation's result, if any.
  Result outgoing(std::string_view sql, const PgParameters& values, Outgoing& statement) {
    statement = {.values = &values};
    if (!values.texts.empty()) {
      if (Result failed = prepare(sql, values, statement.name)) return failed;
    }
    if (statement.name.empty()) statement.text = numbered_placeholders(sql);
    return nullptr;
  }

  // Sets `name` to the name the statement is prepared under on this connection (prepared now on
  // first use), or leaves it empty when the statement is to be sent as it is; the failed
  // preparation's result otherwise.
  Result prepare(std::string_view sql, const PgParameters& values, std::string& name) {
    std::string key = prepared_key(sql, values);
    if (const auto kept = prepared_.find(key); kept != prepared_.end()) {
      name = kept->second;
      return nullptr;
    }
    if (prepared_.size() >= kPreparedKept) return nullptr;
    // Preparing takes the tables' locks and can fail: the savepoints waiting to be sent must exist
    // by then, so that such a failure undoes only what they guard.
    if (!deferred_.empty()) {
      Result flushed = with_deferred({});
      if (result_failed(flushed)) return flushed;
    }
    const std::string made_name = new_name();
    count_round_trip();
    Result made(PQprepare(conn_.get(), made_name.c_str(), numbered_placeholders(sql).c_str(),
                          static_cast<int>(values.types.size()), values.types.data()));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return made;
    prepared_.emplace(std::move(key), made_name);
    name = made_name;
    return nullptr;
  }

  static std::string prepared_key(std::string_view sql, const PgParameters& values) {
    std::string key(sql);
    for (const Oid type : values.types) key += '\0' + std::to_string(type);
    return key;
  }

  std::string new_name() { return "kmp27_s" + std::to_string(++names_made_); }

  // The dictionary's own statements of transactions and settings, as they are.
  Result exec(const std::string& sql) {
    count_round_trip();
    return Result(PQexec(conn_.get(), sql.c_str()));
  }

  // A statement alone: in the extended protocol, which takes one statement only.
  Result exec(const Outgoing& statement) {
    const Arguments arguments(statement);
    count_round_trip();
    if (!statement.name.empty())
      return Result(PQexecPrepared(conn_.get(), statement.name.c_str(), arguments.count, arguments.pointers,
                                   nullptr, nullptr, 0));
    return Result(PQexecParams(conn_.get(), statement.text.c_str(), arguments.count, arguments.types,
                               arguments.pointers, nullptr, nullptr, 0));
  }

  // Puts the statement into the pipeline; false when it could not be sent.
  bool send(const Outgoing& statement) {
    if (statement.sync) return PQpipelineSync(conn_.get()) == 1;
    const Arguments arguments(statement);
    if (statement.prepare)
      return PQsendPrepare(conn_.get(), statement.name.c_str(), statement.text.c_str(), arguments.count,
                           arguments.types) == 1;
    if (!statement.name.empty())
      return PQsendQueryPrepared(conn_.get(), statement.name.c_str(), arguments.count, arguments.pointers,
                                 nullptr, nullptr, 0) == 1;
    return PQsendQueryParams(conn_.get(), statement.text.c_str(), arguments.count, arguments.types,
                             arguments.pointers, nullptr, nullptr, 0) == 1;
  }

  bool aborted() const { return !begin_deferred_ && PQtransactionStatus(conn_.get()) == PQTRANS_INERROR; }

  // A transaction begun and left without a statement: the server never heard of it.
  DbError forget_transaction() {
    deferred_.clear();
    begin_deferred_ = false;
    return {};
  }

  // The deferred statements and the COMMIT (the first of `items`), and the rest of `items` behind
  // it, whose results are nobody's, in one round trip.
  DbError end_transaction(const std::vector<Outgoing>& items) {
    const std::size_t deferred = deferred_.size();
    std::vector<Result> results = exchange(items);
    if (results.size() < deferred + 1) return lost_connection(conn_.get());
    results.resize(deferred + 1);
    const Result result = first_failure_or_last(std::move(results));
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

  // The deferred statements and then these, in one round trip: the first failure's result, else
  // the last command's.
  Result with_deferred(const std::vector<std::string>& statements) {
    if (deferred_.empty() && statements.size() == 1) return exec(statements[0]);
    std::vector<Outgoing> items;
    for (const std::string& statement : statements) items.push_back({.text = statement});
    return first_failure_or_last(exchange(std::move(items)));
  }

  static Result first_failure_or_last(std::vector<Result> results) {
    Result last;
    for (Result& result : results) {
      if (!result) continue;
      if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR) return std::move(result);
      last = std::move(result);
    }
    return last;
  }

  // Sends the deferred statements and then `items` in pipeline mode, with a sync point at the end,
  // and waits once for all their answers: one result for each, in that order, null for a sync
  // point and for a statement the server skipped after an earlier failure. Empty when the
  // connection failed.
  std::vector<Result> exchange(const std::vector<Outgoing>& items) {
    PGconn* conn = conn_.get();
    std::vector<Outgoing> all;
    for (std::string& statement : deferred_) all.push_back({.text = std::move(statement)});
    deferred_.clear();
    begin_deferred_ = false;
    all.insert(all.end(), items.begin(), items.end());
    all.push_back({.sync = true});
    if (PQenterPipelineMode(conn) != 1) return {};
    bool sent = true;
    for (const Outgoing& statement : all) sent = sent && send(statement);
    count_round_trip(static_cast<int>(std::ranges::count(all, false, &Outgoing::sync)));
    std::vector<Result> results;
    for (const Outgoing& statement : all) {
      if (!sent) break;
      Result result(PQgetResult(conn));
      if (!result) break;
      const ExecStatusType status = PQresultStatus(result.get());
      if (statement.sync) {
        if (status != PGRES_PIPELINE_SYNC) break;
        results.emplace_back();
        continue;
      }
      // Each statement's answer ends with a null result.
      while (Result(PQgetResult(conn))) {
      }
      results.push_back(status == PGRES_PIPELINE_ABORTED ? nullptr : std::move(result));
    }
    PQexitPipelineMode(conn);
    if (results.size() != all.size()) return {};
    results.pop_back();
    return results;
  }

  // The rows, or the rows written, of a statement's result; its failure otherwise.
  DbError take_result(Result result, std::unique_ptr<Cursor>& rows, std::int64_t* changes) {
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

  // A prepared statement whose table was altered since (its columns changed) fails this way for as
  // long as it is kept: it is let go, so that its next use prepares it again. Whether it was.
  bool forget_if_stale(const DbError& error, const std::string& name) {
    if (error.code != kCachedPlanChanged || name.empty()) return false;
    return std::erase_if(prepared_, [&](const auto& kept) { return kept.second == name; }) > 0;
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
  int names_made_ = 0;                                     // of prepared statements, on this connection
  std::vector<std::string> deferred_;                      // BEGIN and savepoint statements not sent yet
  bool begin_deferred_ = false;                            // the transaction's BEGIN is among them
  int savepoints_ = 0;                                     // open inside the current transaction
  std::chrono::milliseconds::rep timeout_ = 30000;
  bool timeout_applied_ = false;
  std::string listening_;  // the channel LISTENed to, once changed_elsewhere() has looked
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
