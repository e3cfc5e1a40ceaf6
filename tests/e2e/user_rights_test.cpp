// Rights per action, for the user who is really there: printing apart from voiding, spoiling,
// reissuing, confirming and calibrating, each its own process code; the user checked is the one the
// database authenticated (a login role of its own on PostgreSQL, the login name on SQLite), whose
// code in PERMISOS may be in upper case; --user names another user only for an administrator.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "check_run_fixture.h"
#include "journal_reader.h"
#include "support/acting_users.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"
#include "text/text_field.h"

namespace kmp27::e2e {
namespace {

using dk71::Right;
using Strings = std::vector<std::string>;

// The code starts at -1, which no test expects, until the exit status of the process replaces it;
// out and err hold the lines it wrote to each stream.
struct Outcome {
  int code = -1;
  Strings out;
  Strings err;
};

// Each test starts with M0 printed as check 700 and M1 still to print, so the clerk's first print
// takes 701. Arrangements and queries go through db_ on its own connection, while the commands
// under test go through as_clerk on url_; on SQLite both name the same database.
class UserRights : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A return from the base SetUp does not stop this one, so a skipped or failed set-up has to be
    // noticed here; db_ then stays null, which TearDown allows for.
    if (IsSkipped() || HasFailure()) return;
    db_ = std::make_unique<CheckRunFolder>(backend());
    db_->add({{.key = "M0"}, {.key = "M1", .value = 20}});
    // M0 printed by E2E as check 700, before the clerk comes.
    ASSERT_EQ(db_->run({.keys = {"M0"}, .extra = {"--confirm", "all"}}).exit_code, 0);
    ASSERT_EQ(state(700), "IM");
    if (db_->is_postgres()) {
      // The clerk's own login role, with what the program needs of the tables.
      db_->exec("DROP ROLE IF EXISTS cajero");
      // Roles belong to the whole PostgreSQL server and not to one database, so a role left by an
      // interrupted run would make this fail without the drop before it.
      db_->exec("CREATE ROLE cajero LOGIN");
      // GRANT ON ALL TABLES reaches just the tables that exist when it runs, so it comes after the
      // folder's database has been set up and used.
      db_->exec("GRANT ALL ON ALL TABLES IN SCHEMA public TO cajero");
      // Relies on the connection string spelling the user as user=postgres: regex_replace returns
      // a text with no match unchanged, and the clerk would then connect as postgres.
      url_ = std::regex_replace(db_->database(), std::regex("user=postgres"), "user=cajero");
      clerk_ = "cajero";
    } else {
      // SQLite has no login roles, so the clerk shares the database path and goes by the name the
      // fixture reports as authenticated.
      url_ = db_->database();
      clerk_ = db_->authenticated();
    }
  }
  void TearDown() override {
    // The grants have to go first: PostgreSQL refuses to drop a role that still holds privileges,
    // and DROP OWNED revokes them in this database.
    if (db_ && db_->is_postgres()) {
      db_->exec("DROP OWNED BY cajero");
      db_->exec("DROP ROLE cajero");
    }
  }

  // The clerk holds exactly `rights`, under the code in upper case as the suite writes codes.
  void clerk_holds(const std::vector<Right>& rights) {
    // Deleting first makes the set exact, so a call replaces the clerk's rights and does not add
    // to them; both sides are put in upper case to catch a code stored either way.
    db_->exec("DELETE FROM PERMISOS WHERE UPPER(USUARIO) = UPPER(?)", {clerk_});
    for (const Right right : rights)
      db_->exec("INSERT INTO PERMISOS VALUES (UPPER(?), 'TESORERIA', ?)",
                {clerk_, std::string(dk71::process_code(right))});
  }

  // A command as the clerk, on the clerk's connection.
  Outcome as_clerk(Strings args, const std::string& name) {
    // The connection goes in right after the command's name, so {"void", "700"} becomes {"void",
    // "--db", url_, "700"}. args must hold at least the command, since begin() + 1 is not valid on
    // an empty vector.
    args.insert(args.begin() + 1, {"--db", url_});
    const pid_t pid =
        testing::spawn_kmp27(db_->path(""), args, db_->path(name + ".out"), db_->path(name + ".err"));
    Outcome outcome;
    // The wait comes before the reads, so both files are complete when they are read. Their names
    // come from `name`, which is why the calls within one test use different ones.
    outcome.code = testing::wait_for_exit(pid);
    outcome.out = testing::read_lines(db_->path(name + ".out"));
    outcome.err = testing::read_lines(db_->path(name + ".err"));
    return outcome;
  }

  Outcome print_as_clerk(const std::string& key, const std::string& name, Strings extra = {}) {
    // The options leave nothing to ask on the console: the preview closes and all checks are
    // confirmed. Extra arguments go at the end, after the output name that is shared with the .out
    // and .err files.
    Strings args = {"run", key,         "--company", "01",   "--destination", "MetaFile",  "--output",
                    name,  "--preview", "close",     "--ui", "console",       "--confirm", "all"};
    args.insert(args.end(), extra.begin(), extra.end());
    return as_clerk(args, name);
  }

  std::string state(int number) {
    return db_->value("SELECT ESTADO FROM RCH WHERE NUMERO = ?", {std::int64_t{number}});
  }

  std::unique_ptr<CheckRunFolder> db_;
  std::string url_;
  std::string clerk_;  // as the database authenticates the clerk
};
INSTANTIATE_TEST_SUITE_P(Backends, UserRights, test::kBothBackends, test::backend_name);

// The full line expected on standard error, compared whole. For the void command it names the
// process KMP27ANU, the user the right was looked up for, and the right's own name in brackets.
std::string refusal(const std::string& command, const std::string& user, Right right) {
  return "kmp27: " + command + ": permiso negado: el usuario " + user + " no puede correr el proceso " +
         std::string(dk71::process_code(right)) + " de la aplicación TESORERIA (" +
         std::string(dk71::right_name(right)) + ")";
}

TEST_P(UserRights, AClerkWhoMayOnlyPrintPrintsAndIsRefusedEveryChangeOfTheRegisterAndTheCalibration) {
  clerk_holds({Right::Print});
  const Outcome printed = print_as_clerk("M1", "printed");
  ASSERT_EQ(printed.code, 0) << testing::read_all(db_->path("printed.err"));
  // 700 went to M0 in SetUp, so M1 gets the next number, 701, and its state becomes 1.
  EXPECT_EQ(db_->value("SELECT ESTADO || ' ' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "1 701");
  EXPECT_EQ(db_->value("SELECT USUARIO || '/' || AUTENTICADO FROM RCH WHERE NUMERO = 701"),
            clerk_ + "/" + clerk_)
      << "the register records the user acting and the one authenticated";

  // Each command is paired with the right its refusal must name; calibrate and align share one.
  // Check 702 does not exist yet and is refused for the right all the same.
  const struct {
    Strings args;
    Right right;
  } refused[] = {
      {{"void", "700", "--account", "111-1", "--reason", "x"}, Right::Void},
      {{"spoil", "702", "--account", "111-1", "--reason", "x"}, Right::Spoil},
      {{"reissue", "M0", "--reason", "x"}, Right::Reissue},
      {{"confirm", "--account", "111-1", "--printed", "700"}, Right::Confirm},
      {{"calibrate", "--printer", "PDF", "--dx", "10", "--dy", "10"}, Right::Calibrate},
      {{"align", "--printer", "PDF", "--output", "alineacion.pdf"}, Right::Calibrate},
  };
  // Taken after the clerk's own print, so that check 701 does not count as a change made by a
  // refused command.
  const Snapshot before = db_->snapshot();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args.front());
    const Outcome outcome = as_clerk(c.args, c.args.front());
    // A missing right ends with code 2, while a --user the clerk may not name ends with code 1 in
    // the later test.
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.err, (Strings{refusal(c.args.front(), clerk_, c.right)}));
  }
  EXPECT_EQ(changes(before, db_->snapshot()), std::set<std::string>{}) << "nothing changed";
  EXPECT_FALSE(db_->exists("alineacion.pdf"));
}

TEST_P(UserRights, AClerkWhoMayOnlyVoidVoidsAndIsRefusedThePrint) {
  clerk_holds({Right::Void});
  const Outcome refused = print_as_clerk("M1", "refused", {"--journal", db_->path("refused.jsonl")});
  EXPECT_EQ(refused.code, 2);
  // State and number are both empty strings, so the joined text is the slash alone: M1 is still
  // pending and took no number.
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "/");
  const std::vector<Event> permission = events_named(read_journal(db_->path("refused.jsonl")), "permission");
  // The refused run still journals its one permission check, with the print's process code and
  // granted as false.
  ASSERT_EQ(permission.size(), 1u);
  EXPECT_EQ(permission[0]["process"], "KMP27");
  EXPECT_EQ(permission[0]["granted"], "false");

  const Outcome voided =
      as_clerk({"void", "700", "--account", "111-1", "--reason", "error de digitación"}, "void");
  ASSERT_EQ(voided.code, 0) << testing::read_all(db_->path("void.err"));
  EXPECT_EQ(state(700), "AN");
  EXPECT_EQ(db_->value("SELECT USUARIO || '/' || AUTENTICADO FROM RCH WHERE NUMERO = 700"),
            clerk_ + "/" + clerk_);
}

TEST_P(UserRights, AUserNamedWithUserMustBeTheAuthenticatedOneUnlessItMayActForOthers) {
  // JEFE, the supervisor, may do everything; the clerk may void but act for nobody else.
  for (const Right right : dk71::all_rights())
    db_->exec("INSERT INTO PERMISOS VALUES ('JEFE', 'TESORERIA', ?)",
              {std::string(dk71::process_code(right))});
  // The clerk holds both rights the two commands need, so their refusal can come from the name
  // given with --user and from nothing else.
  clerk_holds({Right::Print, Right::Void});
  const Snapshot before = db_->snapshot();
  const std::string claimed =
      "kmp27: void: --user JEFE: el usuario autenticado " + clerk_ +
      " no puede actuar en nombre de otro usuario (le falta el permiso KMP27ADM de la "
      "aplicación TESORERIA)";
  const Outcome claim = as_clerk({"void", "700", "--account", "111-1", "--reason", "x", "--user", "JEFE",
                                  "--journal", db_->path("claim.jsonl")},
                                 "claim");
  EXPECT_EQ(claim.code, 1);
  EXPECT_EQ(claim.err, (Strings{claimed}));
  const Outcome run =
      print_as_clerk("M1", "run-claim", {"--user", "JEFE", "--journal", db_->path("claimed-run.jsonl")});
  EXPECT_EQ(run.code, 1);
  // The run is refused with the same sentence as the void, with the command's name swapped.
  EXPECT_EQ(run.err, (Strings{std::regex_replace(claimed, std::regex("void"), "run")}));
  EXPECT_EQ(changes(before, db_->snapshot()), std::set<std::string>{}) << "refused before anything";
  EXPECT_TRUE(read_journal(db_->path("claimed-run.jsonl")).empty())
      << "refused before the journal's first event";

  // Their own code in another case is the same user.
  const Outcome own = as_clerk(
      {"void", "700", "--account", "111-1", "--reason", "x", "--user", text::upper_1252(clerk_)}, "own");
  // The option gives cajero as CAJERO, for example; the void goes through without the right to act
  // for others.
  EXPECT_EQ(own.code, 0) << testing::read_all(db_->path("own.err"));
  EXPECT_EQ(state(700), "AN");
}

TEST_P(UserRights, AnAdministratorMayActForAnotherUserAndTheRegisterAndJournalNameBoth) {
  db_->exec("INSERT INTO PERMISOS VALUES ('JEFE', 'TESORERIA', 'KMP27ANU')");
  // The clerk holds no right to void, so the void below can succeed only through the right JEFE
  // holds.
  clerk_holds({Right::Administer});
  const Outcome voided = as_clerk({"void", "700", "--account", "111-1", "--reason", "x", "--user", "JEFE",
                                   "--journal", db_->path("admin.jsonl")},
                                  "admin");
  ASSERT_EQ(voided.code, 0) << testing::read_all(db_->path("admin.err"));
  // USUARIO takes the user named with --user and AUTENTICADO the one who logged in, giving "AN
  // JEFE/cajero" on PostgreSQL.
  EXPECT_EQ(db_->value("SELECT ESTADO || ' ' || USUARIO || '/' || AUTENTICADO FROM RCH WHERE NUMERO = 700"),
            "AN JEFE/" + clerk_);
  const std::vector<Event> permission = events_named(read_journal(db_->path("admin.jsonl")), "permission");
  ASSERT_EQ(permission.size(), 1u);
  EXPECT_EQ(permission[0]["user"], "JEFE");
  EXPECT_EQ(permission[0]["authenticated"], clerk_);
  EXPECT_EQ(permission[0]["process"], "KMP27ANU");
  EXPECT_EQ(permission[0]["granted"], "true");
  // The administrator's right is to name others, not to do what they may not.
  const Outcome spoil =
      as_clerk({"spoil", "702", "--account", "111-1", "--reason", "x", "--user", "JEFE"}, "admin-spoil");
  // JEFE holds the void alone, so the spoil is refused in the name of JEFE and not of the clerk.
  EXPECT_EQ(spoil.code, 2);
  EXPECT_EQ(spoil.err, (Strings{refusal("spoil", "JEFE", Right::Spoil)}));
}

}  // namespace
}  // namespace kmp27::e2e
