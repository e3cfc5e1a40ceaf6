// The schema's version, on both backends: a database of schema 1 (the statements its init-db wrote,
// saved in schema_1/, with a few rows), and older ones (a register without its last columns, no
// register at all), refused by the commands until init-db brings them up in place with their data;
// a database of a newer schema refused by every command in one line and left as it was; and the
// upgrade one transaction, so a failure at its last step leaves the old schema whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../host/dk71/test_backends.h"
#include "db/connect.h"
#include "db/connection.h"
#include "dk71/schema.h"
#include "support/acting_users.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"

namespace kmp27::test {
namespace {

// What one run of the program left behind. Both streams are kept whole, final newline included, so
// a test can compare stderr exactly and catch a second line. The code is -1 until the process has
// been waited for.
struct Result {
  int code = -1;
  std::string out, err;
};

// A file that cannot be opened reads as empty text and raises nothing, so a missing fixture shows
// up only later, as statements that were not run.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The statements of a fixture file, its comment lines left out.
std::vector<std::string> statements_of(const std::string& file) {
  // The split is by line, not by SQL. Only a line that begins with "--" counts as a comment, and
  // only a line whose last character is ";" closes a statement. A semicolon inside a line does not
  // split it, and text after the last closing line is dropped, so the fixtures must keep to that
  // layout.
  std::istringstream in(read_text(std::string(KMP27_SOURCE_DIR) + "/tests/e2e/schema_1/" + file));
  std::vector<std::string> statements;
  std::string current;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("--")) continue;
    current += line + "\n";
    if (line.ends_with(";")) {
      statements.push_back(current);
      current.clear();
    }
  }
  return statements;
}

// Each test starts on a schema-1 database with rows. The program under test runs as a separate
// process against url_, while side_, the test's own connection, plants changes and reads back what
// the program did.
class SchemaUpgrade : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // When the base class skips or fails, nothing is opened and side_ stays null. TearDown copes
    // with that, as resetting an empty pointer does nothing.
    if (IsSkipped() || HasFailure()) return;
    // The counter gives each call its own file, because a test may call SetUp again: the
    // framework's call makes tesoreria1.sqlite, the next tesoreria2.sqlite, all in the same
    // folder.
    url_ = folder_ / ("tesoreria" + std::to_string(++databases_) + ".sqlite");
    if (backend() == Backend::PostgreSQL) {
      std::string why;
      server_ = std::make_unique<PostgresDatabase>(postgres_server_url(why));
      url_ = server_->url();
    }
    dk71::DbError error;
    side_ = dk71::connect(url_, {.create = true}, error);
    ASSERT_TRUE(side_) << error.message;
    for (const std::string& sql : statements_of(postgres() ? "postgres.sql" : "sqlite.sql")) exec(sql);
    for (const std::string& sql : statements_of("rows.sql")) exec(sql);
    // The tests' login (or role) names DEMO with --user.
    const dk71::DbError granted = kmp27::testing::let_act_for_others(*side_);
    ASSERT_TRUE(granted.ok()) << granted.message;
  }
  void TearDown() override {
    // The connection is closed before the server object that supplied its URL goes. The fields are
    // declared in the order that gives the same sequence on destruction.
    side_.reset();
    server_.reset();
  }

  bool postgres() const { return backend() == Backend::PostgreSQL; }
  // A failed ASSERT leaves only this helper, not its caller: the test is marked as failed but the
  // caller's next statement still runs, unless it checks HasFatalFailure().
  void exec(const std::string& sql) {
    const dk71::DbError error = dk71::execute(*side_, sql);
    ASSERT_TRUE(error.ok()) << sql << ": " << error.message;
  }
  // The first cell of the first row, as text. "(no row)" keeps a query that found nothing apart
  // from one that found an empty value.
  std::string value(const std::string& sql) {
    std::vector<std::vector<dk71::Value>> rows;
    const dk71::DbError error = dk71::query_rows(*side_, sql, {}, rows);
    EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
    return rows.empty() ? "(no row)" : dk71::value_text(rows.front().front());
  }
  bool has_column(const std::string& table, const std::string& column) {
    // PostgreSQL stores unquoted names in lower case, hence lower() on both. SQLite keeps the
    // spelling of the CREATE statement and compares it exactly, so callers pass the column in
    // capitals as the schema has it.
    return value(postgres() ? "SELECT COUNT(*) FROM information_schema.columns WHERE table_name = lower('" +
                                  table + "') AND column_name = lower('" + column + "')"
                            : "SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE name = '" +
                                  column + "'") == "1";
  }
  // Every row of every table the database has, in key order, each cell as text, of the columns of
  // the schema less `left_out`.
  std::string all_rows(const std::vector<std::string>& left_out, bool with_register = true) {
    std::string dump;
    // The tables and columns come from the program's current schema, not from the database, so an
    // older database can be dumped only if the caller names what it lacks; otherwise the SELECT
    // fails. A name in left_out is dropped from whichever table has it, not just from RCH.
    for (const dk71::TableDef& table : dk71::schema_tables()) {
      if (table.name == "RCH" && !with_register) continue;
      std::string columns, key;
      for (const dk71::ColumnDef& column : table.columns)
        if (std::find(left_out.begin(), left_out.end(), column.name) == left_out.end())
          columns += (columns.empty() ? "" : ", ") + std::string(column.name);
      for (std::string_view part : table.primary_key) key += (key.empty() ? "" : ", ") + std::string(part);
      std::vector<std::vector<dk71::Value>> rows;
      // The version row is left out because an upgrade is meant to write it, and a dump from
      // before must equal one from after. Ordering by the primary key makes the two comparable as
      // plain text.
      const std::string sql = "SELECT " + columns + " FROM " + std::string(table.name) +
                              (table.name == "VSV" ? " WHERE CLAVE <> 'KMP27:Esquema'" : "") + " ORDER BY " +
                              key;
      const dk71::DbError error = dk71::query_rows(*side_, sql, {}, rows);
      EXPECT_TRUE(error.ok()) << sql << ": " << error.message;
      for (const auto& row : rows) {
        dump += std::string(table.name);
        for (const dk71::Value& cell : row) dump += "|" + dk71::value_text(cell);
        dump += "\n";
      }
    }
    return dump;
  }
  Result kmp27(const std::vector<std::string>& args) {
    Result result;
    const pid_t pid =
        kmp27::testing::spawn_kmp27(folder_.path().string(), args, folder_ / "out", folder_ / "err");
    // The output files are read only after the process has ended, when they are complete. Each
    // call uses the same two names, so the texts are copied into the Result.
    result.code = kmp27::testing::wait_for_exit(pid);
    result.out = read_text(folder_ / "out");
    result.err = read_text(folder_ / "err");
    return result;
  }
  // The database as the program's messages name it, which the expected error lines are built with,
  // rather than with the raw URL.
  std::string shown() const { return dk71::shown_database(url_); }
  // How many of the register's indexes for its listings the database has.
  std::string listing_indexes() {
    return value(postgres() ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('rch_reemplazo', "
                              "'rch_momento')"
                            : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                              "('RCH_REEMPLAZO', 'RCH_MOMENTO')");
  }

  kmp27::testing::TempFolder folder_;
  // The path of the SQLite file, or the server's URL on PostgreSQL; it goes to the program as
  // --db.
  std::string url_;
  // Null on SQLite.
  std::unique_ptr<PostgresDatabase> server_;
  std::unique_ptr<dk71::Connection> side_;
  int databases_ = 0;
};
INSTANTIATE_TEST_SUITE_P(Backends, SchemaUpgrade, kBothBackends, backend_name);

const std::string kAccount = "110-123456-78";

// Each case goes through the same steps: a fresh schema-1 database, the case's changes, a refused
// command, init-db, a comparison of the rows, and then a real print run to show that the upgraded
// database works.
TEST_P(SchemaUpgrade, AnOlderSchemaIsRefusedUntilInitDbBringsItUpWithItsData) {
  struct Case {
    const char* name;
    std::vector<std::string> changes;  // made to the schema-1 database first
    std::vector<std::string> lacking;  // the columns it then lacks
    bool with_register;                // without it, the refusal names the missing table
    const char* recorded = "1";        // the version it is of
  };
  const std::vector<Case> cases = {
      {"schema_1", {}, {"AUTENTICADO"}, true},
      {"register_without_its_last_columns",
       {"DROP INDEX RCH_REVISION", "ALTER TABLE RCH DROP COLUMN REVISADO",
        "ALTER TABLE RCH DROP COLUMN HEREDADO", "ALTER TABLE RCH DROP COLUMN CORRIDA"},
       {"REVISADO", "HEREDADO", "CORRIDA", "AUTENTICADO"},
       true},
      {"before_the_register", {"DROP TABLE RCH"}, {}, false},
      // Version 2 lacks the authenticated user beside the user of each register row.
      {"schema_2",
       {"INSERT INTO VSV (CLAVE, VALOR, DESCRIPCION, TIPO) VALUES ('KMP27:Esquema', '2', '', 'Numerica')"},
       {"AUTENTICADO"},
       true,
       "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp once. Calling the pair again gives every case its own
    // database, so one case's upgrade cannot reach the next.
    TearDown();
    SetUp();
    // An ASSERT that fails inside SetUp returns from SetUp alone, so the loop has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& sql : c.changes) exec(sql);
    const std::string refusal =
        c.with_register
            ? "la base de datos " + shown() + " tiene el esquema " + c.recorded +
                  " y este programa usa el 3: ejecute kmp27 init-db"
            : "base de datos " + shown() + ": faltan tablas del esquema (RCH); corra kmp27 init-db";
    // The lacking columns are left out from the start, so that the same query is valid before and
    // after the upgrade and the two dumps can be equal.
    const std::string before = all_rows(c.lacking, c.with_register);
    // Guards the comparisons below: two empty dumps would be equal too.
    ASSERT_NE(before.find("MBC|CE-0002"), std::string::npos) << before;

    const Result refused = kmp27({"register", "--db", url_, "--account", kAccount, "--user", "DEMO"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "kmp27: register: " + refusal + "\n");
    EXPECT_EQ(all_rows(c.lacking, c.with_register), before) << "a refusal changes nothing";

    const Result init = kmp27({"init-db", "--db", url_});
    ASSERT_EQ(init.code, 0) << init.err;
    EXPECT_EQ(value("SELECT VALOR FROM VSV WHERE CLAVE = 'KMP27:Esquema'"), "3");
    // For the case without the register this list is empty and the loop checks nothing; the query
    // on RCH below is what proves the table was made.
    for (const std::string& column : c.lacking) EXPECT_TRUE(has_column("RCH", column)) << column;
    EXPECT_EQ(listing_indexes(), "2");
    EXPECT_EQ(all_rows(c.lacking, c.with_register), before) << "every row kept";
    EXPECT_EQ(value("SELECT COUNT(*) FROM RCH WHERE NUMERO = 1001 AND ESTADO = 'IM' AND CNSMBC = 'CE-0001'"),
              "1")
        << "the printed check in the register (taken over when there was none)";

    // The database serves again: the pending movement prints under the next number.
    const Result run = kmp27({"run", "--db", url_, "--pending", "--user", "DEMO", "--destination", "Disco",
                              "--printer", "PDF", "--output", "cheques.pdf", "--preview", "print", "--ui",
                              "console", "--confirm", "all"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The register's last number was 1001, so the pending movement takes 1002. The movement and
    // its register row must both say it was printed, each with its own code.
    EXPECT_EQ(value("SELECT N_CHEQUE || ' ' || ESTADO FROM MBC WHERE CNSMBC = 'CE-0002'"), "1002 1");
    EXPECT_EQ(value("SELECT ESTADO FROM RCH WHERE NUMERO = 1002"), "IM");
    const Result listed = kmp27({"register", "--db", url_, "--account", kAccount, "--user", "DEMO"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_NE(listed.out.find("1001         impreso"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("1002         impreso"), std::string::npos) << listed.out;
  }
}

// An index changes no column: a database of this version without the register's indexes lists the
// same, and init-db run again makes them.
TEST_P(SchemaUpgrade, ADatabaseOfThisVersionLackingAnIndexServesAndInitDbMakesIt) {
  ASSERT_EQ(kmp27({"init-db", "--db", url_}).code, 0);
  const std::vector<std::string> listing = {"register", "--db",   url_,  "--account",
                                            kAccount,   "--user", "DEMO"};
  const Result indexed = kmp27(listing);
  ASSERT_EQ(indexed.code, 0) << indexed.err;
  // Dropping the indexes leaves the version row at 3, so the command must go by the version and
  // not refuse for a missing index.
  exec("DROP INDEX RCH_REEMPLAZO");
  exec("DROP INDEX RCH_MOMENTO");
  ASSERT_EQ(listing_indexes(), "0");
  const Result unindexed = kmp27(listing);
  EXPECT_EQ(unindexed.code, 0) << unindexed.err;
  // Equal text, order of the lines included, shows that the listing does not lean on an index for
  // its order.
  EXPECT_EQ(unindexed.out, indexed.out);
  const Result init = kmp27({"init-db", "--db", url_});
  ASSERT_EQ(init.code, 0) << init.err;
  EXPECT_EQ(listing_indexes(), "2");
  EXPECT_EQ(value("SELECT VALOR FROM VSV WHERE CLAVE = 'KMP27:Esquema'"), "3");
}

TEST_P(SchemaUpgrade, ANewerSchemaIsRefusedByEveryCommandInOneLineAndLeftAsItWas) {
  ASSERT_EQ(kmp27({"init-db", "--db", url_}).code, 0);
  // Only the recorded number is raised; the tables are still those of version 3, so the refusal
  // can come from nothing but that number.
  exec("UPDATE VSV SET VALOR = '4' WHERE CLAVE = 'KMP27:Esquema'");
  const std::string before = all_rows({});
  const std::string line =
      "la base de datos " + shown() +
      " tiene el esquema 4 y este programa usa el 3: use un kmp27 de ese esquema (kmp27 init-db no "
      "baja el esquema de una base de datos)";
  const std::vector<std::string> user = {"--db", url_, "--user", "DEMO"};
  // Inserts the common options right after the command's name: {"void", "1001", ...} becomes
  // {"void", "--db", url, "--user", "DEMO", "1001", ...}. The init-db, calibrate and align
  // commands are written out below because they are given no --user.
  const auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin() + 1, user.begin(), user.end());
    return args;
  };
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {with({"run", "--pending", "--ui", "console"}), "kmp27: "},
      {{"init-db", "--db", url_}, "kmp27: init-db: "},
      {with({"void", "1001", "--account", kAccount, "--reason", "x"}), "kmp27: void: "},
      {with({"spoil", "1005", "--account", kAccount, "--reason", "x"}), "kmp27: spoil: "},
      {with({"reissue", "CE-0001", "--reason", "x"}), "kmp27: reissue: "},
      {with({"confirm", "--account", kAccount, "--printed", "1001"}), "kmp27: confirm: "},
      {with({"register", "--account", kAccount}), "kmp27: register: "},
      {with({"positive-pay", "--account", kAccount, "--from", "2024-01-01", "--to", "2024-12-31"}),
       "kmp27: positive-pay: "},
      {with({"voucher", "CE-0001", "--output", "v.pdf"}), "kmp27: voucher: "},
      {{"calibrate", "--db", url_, "--printer", "PDF", "--show"}, "kmp27: calibrate: "},
      {{"align", "--db", url_, "--printer", "PDF", "--output", "a.pdf"}, "kmp27: align: "},
  };
  for (const auto& [args, prefix] : commands) {
    SCOPED_TRACE(args.front());
    const Result refused = kmp27(args);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, prefix + line + "\n");
  }
  // Compared once, after all the commands, so a change made by any of them shows. The dump omits
  // the version row, hence the separate check of it.
  EXPECT_EQ(all_rows({}), before);
  EXPECT_EQ(value("SELECT VALOR FROM VSV WHERE CLAVE = 'KMP27:Esquema'"), "4");
}

TEST_P(SchemaUpgrade, AnUpgradeThatFailsAtItsLastStepLeavesTheOldSchemaWhole) {
  // Gives the upgrade several columns to add before it fails. The index goes first, since SQLite
  // will not drop a column that an index uses.
  for (const char* sql : {"DROP INDEX RCH_REVISION", "ALTER TABLE RCH DROP COLUMN REVISADO",
                          "ALTER TABLE RCH DROP COLUMN HEREDADO", "ALTER TABLE RCH DROP COLUMN CORRIDA"})
    exec(sql);
  // A trigger of the office's own that refuses the version's row: every other step has run by then.
  if (postgres()) {
    exec(
        "CREATE FUNCTION planted() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'planted'; "
        "END$$");
    // Fires only for the version's row, so other inserts into VSV pass. Schema 1 has no such row,
    // which is why the trigger is on INSERT and not on UPDATE.
    exec(
        "CREATE TRIGGER planted BEFORE INSERT ON VSV FOR EACH ROW WHEN (NEW.CLAVE = 'KMP27:Esquema') EXECUTE "
        "FUNCTION planted()");
  } else {
    exec(
        "CREATE TRIGGER planted BEFORE INSERT ON VSV WHEN NEW.CLAVE = 'KMP27:Esquema' BEGIN SELECT "
        "RAISE(ABORT, "
        "'planted'); END");
  }
  // AUTENTICADO is listed although nothing above drops it: schema 1 did not have it.
  const std::vector<std::string> lacking = {"REVISADO", "HEREDADO", "CORRIDA", "AUTENTICADO"};
  const std::string before = all_rows(lacking);
  const Result init = kmp27({"init-db", "--db", url_});
  EXPECT_EQ(init.code, 1);
  // The trigger's own word in the message proves that init-db got as far as the version's row and
  // did not fail earlier for another reason.
  EXPECT_NE(init.err.find("planted"), std::string::npos) << init.err;
  // These columns were added earlier in the same init-db. Both databases can roll back ALTER
  // TABLE, so their absence shows that the steps shared one transaction with the one that failed.
  for (const std::string& column : lacking) EXPECT_FALSE(has_column("RCH", column)) << column;
  EXPECT_EQ(value("SELECT COUNT(*) FROM VSV WHERE CLAVE = 'KMP27:Esquema'"), "0");
  EXPECT_EQ(all_rows(lacking), before);
  // With no version row the program still takes the database for schema 1, so init-db can be run
  // again once the cause is gone.
  const Result refused = kmp27({"register", "--db", url_, "--account", kAccount, "--user", "DEMO"});
  EXPECT_EQ(refused.err, "kmp27: register: la base de datos " + shown() +
                             " tiene el esquema 1 y este programa usa el 3: ejecute kmp27 init-db\n");
}

}  // namespace
}  // namespace kmp27::test
