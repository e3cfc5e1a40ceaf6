// The floor the run benchmark is measured against: for every pending movement of one company, the
// reads and writes `kmp27 run` sends to the database, sent straight through SQLite's C API with
// statements prepared once, in WAL mode with synchronous FULL and one transaction per movement, so
// that each check number is durable once taken. Nothing is rendered. Prints one line of figures:
//   movements=N printed=N lines=N floor_ms=...
// Usage: kmp27_run_floor DATABASE [COMPANY]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// An empty text counts as blank too.
bool is_blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// NULL becomes an empty string. The text is copied because SQLite's pointer lasts only until the
// statement is stepped, reset or finalized.
std::string column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? std::string(text) : std::string();
}

// Wraps the connection so that an SQLite error in these methods ends the program. A false from
// step therefore means only that there was no row.
class Floor {
 public:
  explicit Floor(sqlite3* db) : db_(db) {}

  Statement prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) fail(sql);
    return {raw, sqlite3_finalize};
  }

  // Binds `values` to `statement` and steps it once: true when it yields a row, which stays readable
  // until the statement is reset.
  bool step(const Statement& statement, const std::vector<std::string>& values) {
    // SQLite refuses to bind to a statement that has been stepped and not reset. The reset also
    // starts the query over, so callers fetch the second and later rows with sqlite3_step itself.
    sqlite3_reset(statement.get());
    for (std::size_t k = 0; k < values.size(); ++k)
      sqlite3_bind_text(statement.get(), static_cast<int>(k + 1), values[k].data(),
                        static_cast<int>(values[k].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(sqlite3_sql(statement.get()));
    return rc == SQLITE_ROW;
  }

  void execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }

 private:
  [[noreturn]] void fail(const char* sql) {
    // The message is read before exit. std::exit does not unwind the stack, so the Commit guard of
    // print_movement does not run and an open transaction is left uncommitted.
    std::fprintf(stderr, "kmp27_run_floor: %s: %s\n", sql, sqlite3_errmsg(db_));
    std::exit(1);
  }

  // Not owned: main holds the connection and must keep it open while statements are in use.
  sqlite3* db_;
};

// Preparing needs the tables and columns to exist, so a database without one of them stops the
// program before the first movement.
struct Statements {
  explicit Statements(Floor& f)
      : pending(f.prepare("SELECT CNSMBC FROM MBC WHERE COMPANIA = ? AND ESTADO <> '1' ORDER BY CNSMBC")),
        begin(f.prepare("BEGIN IMMEDIATE")),
        commit(f.prepare("COMMIT")),
        movement(f.prepare("SELECT * FROM MBC WHERE CNSMBC = ?")),
        payment_form(f.prepare("SELECT * FROM FPF WHERE CODIGO = ?")),
        third_party(f.prepare("SELECT * FROM PRO WHERE CODIGO = ?")),
        bank(f.prepare("SELECT * FROM BCO WHERE CODIGO = ?")),
        recorded_number(f.prepare("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?")),
        account(f.prepare("SELECT CONSECUTIVO FROM BCT WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?")),
        advance_account(f.prepare("UPDATE BCT SET CONSECUTIVO = CONSECUTIVO + 1 WHERE BANCO = ? AND "
                                  "CTA_LLAVE2 = ? AND CUENTA = ?")),
        record_number(f.prepare("UPDATE MBC SET N_CHEQUE = ? WHERE CNSMBC = ? AND N_CHEQUE = ''")),
        status(f.prepare("UPDATE MBC SET ESTADO = '1' WHERE COMPANIA = ? AND N_CHEQUE = ? AND CNSMBC = ?")),
        series(f.prepare("UPDATE GCSS SET CONSECUTIVO = CONSECUTIVO + 1 WHERE PREFIJO = 'PCIG' AND "
                         "CONSECUTIVO < 9223372036854775807 RETURNING CONSECUTIVO - 1")),
        line_document(f.prepare("UPDATE MBCD SET DOCUMENTO = ? WHERE CNSMBC = ?")),
        voucher_number(f.prepare("UPDATE MBC SET N_CBTE = ? WHERE CNSMBC = ?")),
        lines(f.prepare("SELECT * FROM MBCD WHERE CNSMBC = ? ORDER BY CNSMBC, ITEM")),
        ledger_account(f.prepare("SELECT * FROM CPB WHERE CUENTA = ?")) {}

  Statement pending, begin, commit, movement, payment_form, third_party, bank, recorded_number, account,
      advance_account, record_number, status, series, line_document, voucher_number, lines, ledger_account;
};

// The whole text has to be the one letter, so an empty or a padded kind does not match.
bool printable_kind(const std::string& kind) {
  return kind == "T" || kind == "t" || kind == "O" || kind == "o" || kind == "I" || kind == "i" ||
         kind == "M" || kind == "m";
}

// The check number: the one recorded, or the account's next one taken and recorded.
std::string check_number(Floor& f, Statements& s, const std::string& key, const std::string& bank,
                         const std::string& account_key2, const std::string& account) {
  if (!f.step(s.recorded_number, {key})) return {};
  const std::string recorded = column_text(s.recorded_number.get(), 0);
  if (!is_blank(recorded)) return recorded;
  // With CONSECUTIVO at 100 the movement gets 100 and the account moves on to 101. No other
  // connection can take 100 in between, because the caller's transaction already holds the write
  // lock. An account that is not found gives an empty number.
  if (!f.step(s.account, {bank, account_key2, account})) return {};
  const std::string number = std::to_string(sqlite3_column_int64(s.account.get(), 0));
  f.step(s.advance_account, {bank, account_key2, account});
  f.step(s.record_number, {number, key});
  return number;
}

// One movement, as `kmp27 run` prints it; returns the accounting lines read, or -1 when skipped.
int print_movement(Floor& f, Statements& s, const std::string& company, const std::string& key) {
  // IMMEDIATE takes the write lock before the first read, so what is read here cannot be changed
  // by another writer before the updates.
  f.step(s.begin, {});
  // Commits on each way out, the skips included; a transaction left open would make the next BEGIN
  // fail. The skips return before the first update, so they commit no change.
  struct Commit {
    Floor& f;
    Statements& s;
    ~Commit() { f.step(s.commit, {}); }
  } commit{f, s};

  if (!f.step(s.movement, {key})) return -1;
  // The indexes follow the column order of the table, since the query is SELECT *. Adding or
  // moving a column in MBC can shift them.
  const std::string bank = column_text(s.movement.get(), 1), account_key2 = column_text(s.movement.get(), 2),
                    account = column_text(s.movement.get(), 3),
                    third_party = column_text(s.movement.get(), 5),
                    voucher = column_text(s.movement.get(), 11), form = column_text(s.movement.get(), 12);
  sqlite3_reset(s.movement.get());
  if (!f.step(s.payment_form, {form}) || !printable_kind(column_text(s.payment_form.get(), 1))) return -1;
  if (!f.step(s.third_party, {third_party})) return -1;
  // Read for its cost alone, like the movement's own bank below: neither row is used.
  f.step(s.bank, {column_text(s.third_party.get(), 4)});
  const std::string number = check_number(f, s, key, bank, account_key2, account);
  f.step(s.bank, {bank});
  // Has to follow check_number, because the update finds the movement by the number recorded
  // there.
  f.step(s.status, {company, number, key});
  // A movement that already has a voucher number leaves the series alone. Otherwise a stored 41
  // becomes 42 and the query returns 41; with no series row, or one at the 64-bit maximum, no row
  // comes back and no number is written.
  if (is_blank(voucher) && f.step(s.series, {})) {
    const std::string document = std::to_string(sqlite3_column_int64(s.series.get(), 0));
    // The RETURNING statement has stopped on its row and still counts as a write in progress,
    // which would make COMMIT fail. The number is copied out first.
    sqlite3_reset(s.series.get());
    f.step(s.line_document, {document, key});
    f.step(s.voucher_number, {document, key});
  }

  int lines = 0;
  // The first step binds the key and the others only move on. A movement without lines returns 0
  // and still counts as printed.
  for (bool row = f.step(s.lines, {key}); row; row = sqlite3_step(s.lines.get()) == SQLITE_ROW) {
    f.step(s.ledger_account, {column_text(s.lines.get(), 3)});
    ++lines;
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kmp27_run_floor DATABASE [COMPANY]\n");
    return 2;
  }
  const std::string company = argc == 3 ? argv[2] : "01";
  // Started before the open, so the figure includes opening the database, preparing the statements
  // and listing the movements.
  const auto start = std::chrono::steady_clock::now();
  sqlite3* raw = nullptr;
  // Without the CREATE flag a missing file is an error, not a new empty database. NOMUTEX suits a
  // connection used by one thread.
  const int rc = sqlite3_open_v2(argv[1], &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the result is checked: SQLite usually gives a handle even when the open fails,
  // and it holds the message and has to be closed.
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    std::fprintf(stderr, "kmp27_run_floor: %s: %s\n", argv[1], sqlite3_errmsg(raw));
    return 1;
  }
  Floor f(db.get());
  // WAL mode stays in the database file after the run, while synchronous applies to this
  // connection only.
  f.execute("PRAGMA journal_mode = WAL");
  f.execute("PRAGMA synchronous = FULL");
  Statements s(f);

  // The keys are gathered before any movement is processed, because the updates change ESTADO,
  // which this query filters on.
  std::vector<std::string> keys;
  for (bool row = f.step(s.pending, {company}); row; row = sqlite3_step(s.pending.get()) == SQLITE_ROW)
    keys.push_back(column_text(s.pending.get(), 0));
  sqlite3_reset(s.pending.get());

  std::size_t printed = 0, lines = 0;
  for (const std::string& key : keys) {
    const int read = print_movement(f, s, company, key);
    // Skipped movements count in movements= but not in printed=, and keep their ESTADO, so another
    // run lists them again.
    if (read < 0) continue;
    ++printed;
    lines += static_cast<std::size_t>(read);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("movements=%zu printed=%zu lines=%zu floor_ms=%.1f\n", keys.size(), printed, lines, ms);
  return 0;
}
