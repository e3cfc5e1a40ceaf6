// A check run as the user starts it: a database made by `kmp27 init-db` with a small company of
// its own (a SQLite file in the run's folder, or a database of its own on the tests' PostgreSQL
// cluster), `kmp27 run` in a child process, and what it left behind (exit code, stderr, journal,
// exported page images, la base de datos's rows).
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../host/dk71/test_backends.h"
#include "db/connection.h"
#include "journal_reader.h"
#include "support/temp_folder.h"

namespace kmp27::e2e {

// A movement row; the defaults make one that prints, paid from account 0001/CTE/111-1.
struct Movement {
  std::string key;
  std::string bank = "0001";
  std::string account_key2 = "CTE";
  std::string account = "111-1";
  std::string check_number{};
  std::string third_party = "P1";
  std::string date = "2024-03-01";
  double value = 12.5;
  std::string other_payee_flag{};
  std::string other_payee{};
  std::string observations{};
  std::string voucher_number{};
  std::string payment_form = "TR";
  std::string voucher_kind = "CE";
  std::string voucher_serial = "1";
  std::string company = "01";
  std::string status{};
  int lines = 1;  // accounting lines A01, A02, ... stored with their items in reverse order
};

// The company every test starts from.
inline constexpr const char* kUser = "E2E";
inline constexpr int kFirstCheck = 700;    // BCT counter of 0001/CTE/111-1
inline constexpr int kFirstVoucher = 500;  // GCSS counter of PCIG
inline constexpr const char* kPayee = "PROVEEDOR UNO";
inline constexpr const char* kPayeeNit = "900.111.222-3";

struct RunOptions {
  std::vector<std::string> keys{};  // none: an empty keys file, unless pending
  bool pending = false;             // --pending instead of keys
  std::vector<std::string> extra{};
  std::string on_stop = "continue";
  std::string user = kUser;
  std::string company = "01";
  std::string output = "base";  // in the folder
  std::string destination = "MetaFile";
  std::string preview = "close";
  std::string journal = "run.jsonl";
  std::vector<std::string> settings{};  // "NAME=value" for the run's environment
};

struct RunResult {
  int exit_code = -1;
  std::vector<std::string> out;
  std::vector<std::string> err;
  std::vector<Event> journal;
  std::vector<std::string> names() const;       // the events' names in order
  std::vector<std::string> statements() const;  // of the sql events
};

struct PageText {
  int x = 0;
  int y = 0;
  std::string text;  // UTF-8
};

// Every cell of the database as text: table → row key → column → value.
using Snapshot = std::map<std::string, std::map<std::string, std::map<std::string, std::string>>>;

class CheckRunFolder {
 public:
  // PostgreSQL: on the tests' cluster, or on the server of `server_url`.
  explicit CheckRunFolder(test::Backend backend = test::Backend::SQLite, const std::string& server_url = {});

  std::string path(const std::string& name) const { return folder_ / name; }
  // The --db of the runs: the SQLite file's name in the folder, or the PostgreSQL URL.
  const std::string& database() const { return database_; }
  // The URL the dictionary reaches the same database by from the test's own process.
  std::string database_url() const { return server_ ? database_ : path(database_); }
  bool is_postgres() const { return server_ != nullptr; }
  // Who the commands are authenticated as on the database: the session role, or the login name.
  std::string authenticated();

  void exec(const std::string& sql, const std::vector<dk71::Value>& params = {});
  // A new side connection, for after the server went away and came back.
  void reconnect();
  std::string value(const std::string& sql, const std::vector<dk71::Value>& params = {});
  // The movements and their accounting lines, in one transaction.
  void add(const std::vector<Movement>& movements);

  // Starts a run without waiting for it; finish() waits and collects.
  pid_t start(const RunOptions& options) const;
  RunResult finish(pid_t pid, const RunOptions& options) const;
  RunResult run(const RunOptions& options) const { return finish(start(options), options); }
  // Another command of the program, in the folder, with the run's database; its exit code, and
  // what it wrote on each stream. `stdout_to`, when given, is where its standard output goes
  // instead (a device, not read back).
  RunResult command(std::vector<std::string> args, const std::string& name = "command",
                    const std::string& stdout_to = {}) const;

  // The text records of an exported page image (base001.wmf is page 1), in the order written,
  // and the whole page as the text dump shows it, for failure messages.
  std::vector<PageText> page(int number, const std::string& output = "base") const;
  std::string page_dump(int number, const std::string& output = "base") const;
  bool exists(const std::string& name) const;

  Snapshot snapshot();

 private:
  void add_one(const Movement& movement);

  kmp27::testing::TempFolder folder_;
  std::unique_ptr<test::PostgresDatabase> server_;
  std::string database_;
  std::unique_ptr<dk71::Connection> side_;
};

// What changed from one snapshot to the next, one "TABLE key COLUMN=value" line per cell (rows
// added or removed show as "TABLE key +" and "TABLE key -").
std::set<std::string> changes(const Snapshot& before, const Snapshot& after);

// One MBC column of the movements M0 .. M(movements - 1), in that order, and the numbers first ..
// first + count - 1 as texts: what the runs that number those movements must leave behind.
std::vector<std::string> movement_column(CheckRunFolder& db, const std::string& name, int movements);
std::set<std::string> numbers_from(int first, int count);
// The keys of the movements M<first> .. M<first + count - 1>, in that order.
std::vector<std::string> movement_keys(int count, int first = 0);
// A kill soak's round of movements (the round-th of rounds of `each`): every fourth gets a check
// number of its own from before the register, from "09000" on, noted in `carried` by its key.
void carry_every_fourth(std::vector<Movement>& rows, int round, int each,
                        std::map<std::string, std::string>& carried);

// A check as its page shows it: the account it is drawn on and its number.
struct PrintedCheck {
  std::string account;
  std::string number;
  friend auto operator<=>(const PrintedCheck&, const PrintedCheck&) = default;
  friend void PrintTo(const PrintedCheck& check, std::ostream* out) {
    *out << check.account << "/" << check.number;
  }
};
// The checks of every page exported under `output` (page 1, 2, ... while they exist).
std::vector<PrintedCheck> printed_checks(const CheckRunFolder& db, const std::string& output);

// The checks of every page of a PDF the PDF device wrote, as pdftotext reads them; nothing when
// the file is not a whole PDF (its run died while writing it).
std::optional<std::vector<PrintedCheck>> pdf_checks(const std::string& pdf);

// The check register at one moment of the database (one statement, while runs commit): for each
// account, every number from the first the register took to the last the counter handed out has
// exactly one state (the key allows no second, so each has one when their count is the range's).
void expect_every_number_has_one_state(CheckRunFolder& db, const std::string& when);

// The texts of a page, and the text written right after a label (the layout writes a label's
// value next), empty when the label is not there.
std::vector<std::string> texts(const std::vector<PageText>& page);
std::string after(const std::vector<PageText>& page, const std::string& label);
// The text that stands right of a label on its line (the layout does not always write it next).
std::string beside(const std::vector<PageText>& page, const std::string& label);

}  // namespace kmp27::e2e
