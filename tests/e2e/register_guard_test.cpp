// On PostgreSQL the database keeps the register honest: a clerk's login in init-db's group role
// kmp27_cajero runs every command, yet in psql cannot undo a void, change what a check printed, set a
// counter back, delete a used number or touch the history; the owner's own hand-made changes meet
// the same guard; and the history holds every change with the session's user and its moment.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "check_run_fixture.h"
#include "dk71/user_rights.h"
#include "support/kmp27_process.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using Strings = std::vector<std::string>;

// PostgreSQL folds unquoted names to lower case, so the name is written in lower case: the same
// text then works in CREATE ROLE and in comparisons with the USUARIO the history records.
constexpr const char* kClerk = "cajero_guarda";

// Each test gets its own CheckRunFolder with movements M0 to M2, a fresh clerk login, and an
// address that connects as that clerk. Work done through db_ is the owner's; work done through
// clerk_url_ is the clerk's.
class RegisterGuard : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip or failure in the base SetUp only returns from that function, so it has to be looked
    // at here before the database is used.
    if (IsSkipped() || HasFailure()) return;
    if (testing::find_tool("psql").empty()) GTEST_SKIP() << "no psql";
    db_ = std::make_unique<CheckRunFolder>(backend());
    db_->add({{.key = "M0", .value = 10}, {.key = "M1", .value = 20}, {.key = "M2", .value = 30}});
    // Roles belong to the whole PostgreSQL server, not to one database, so one left by an
    // interrupted run would make CREATE ROLE fail.
    db_->exec(std::string("DROP ROLE IF EXISTS ") + kClerk);
    db_->exec(std::string("CREATE ROLE ") + kClerk + " LOGIN IN ROLE kmp27_cajero");
    // The program's own rights are rows in PERMISOS, apart from the database role; the clerk needs
    // both for the commands to run. The user is stored there in upper case.
    for (const dk71::Right right : dk71::all_rights())
      db_->exec("INSERT INTO PERMISOS VALUES (UPPER(?), 'TESORERIA', ?)",
                {std::string(kClerk), std::string(dk71::process_code(right))});
    // The owner's address must contain the text user=postgres. Without it the replacement changes
    // nothing and the clerk's steps would connect as the owner.
    clerk_url_ =
        std::regex_replace(db_->database(), std::regex("user=postgres"), std::string("user=") + kClerk);
  }
  void TearDown() override {
    // db_ is null when SetUp skipped early. The role goes while the connection is still there to
    // drop it.
    if (db_) db_->exec(std::string("DROP ROLE IF EXISTS ") + kClerk);
  }

  // Runs one command that must succeed. The first argument is the command, so --db goes in right
  // after it: void 702 becomes void --db ADDRESS 702. A failed command is reported with its error
  // output, and the test goes on.
  int as_clerk(Strings args, const std::string& name) {
    args.insert(args.begin() + 1, {"--db", clerk_url_});
    const int code = testing::wait_for_exit(
        testing::spawn_kmp27(db_->path(""), args, db_->path(name + ".out"), db_->path(name + ".err")));
    EXPECT_EQ(code, 0) << name << ": " << testing::read_all(db_->path(name + ".err"));
    return code;
  }
  // `confirm` is the console's answer about which checks came out: "all" leaves them printed,
  // while "none" turns the number to DA, as the jammed M1 shows.
  void run_as_clerk(const std::string& key, const std::string& name, Strings extra = {},
                    const std::string& confirm = "all") {
    Strings args = {"run", key,         "--company", "01",   "--destination", "MetaFile",  "--output",
                    name,  "--preview", "close",     "--ui", "console",       "--confirm", confirm};
    args.insert(args.end(), extra.begin(), extra.end());
    as_clerk(args, name);
  }

  // psql's answer to `sql` on `url`, stopping at the first error: its exit status and messages.
  int psql(const std::string& url, const std::string& sql, std::string& said) {
    const std::string file = db_->path("psql.sql");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before psql reads it.
    std::ofstream(file) << sql << ";\n";
    // Without ON_ERROR_STOP psql would exit with 0 after a failed script statement. The address
    // and file reach the shell as $0 and $1, so it does not parse their contents, and 2>&1 brings
    // the error messages into `said`.
    return testing::run_tool(
        {"sh", "-c", "exec psql \"$0\" -X -q -v ON_ERROR_STOP=1 -f \"$1\" 2>&1", url, file}, &said);
  }

  // State, review mark, amount and movement in one text, such as "IM 1 10 M0". A number without a
  // movement ends in a blank ("SU 1 0 "), and a number with no row gives an empty text.
  std::string row(int number) {
    return db_->value(
        "SELECT TRIM(ESTADO) || ' ' || TRIM(REVISADO) || ' ' || VALOR || ' ' || TRIM(CNSMBC) FROM RCH "
        "WHERE NUMERO = ?",
        {std::int64_t{number}});
  }

  std::unique_ptr<CheckRunFolder> db_;
  std::string clerk_url_;
};
INSTANTIATE_TEST_SUITE_P(Backends, RegisterGuard, ::testing::Values(test::Backend::PostgreSQL),
                         test::backend_name);

// Numbers start at 700 and the steps build on one another, so their order fixes every number
// below. The history writes before>after with "-" for no row: "INSERT 700 ->TO" is a new row,
// "DELETE 705 TO>-" a removed one, and IM>IM an update that left the state alone.
TEST_P(RegisterGuard, EveryCommandWorksAsTheClerksRoleAndTheHistoryKeepsEachChange) {
  run_as_clerk("M0", "first");
  EXPECT_EQ(row(700), "IM 1 10 M0");
  run_as_clerk("M0", "reprint", {"--reprint"});
  EXPECT_EQ(row(700), "RE 1 10 M0");
  run_as_clerk("M1", "jammed", {}, "none");
  EXPECT_EQ(row(701), "DA 1 20 M1");
  run_as_clerk("M1", "again");
  EXPECT_EQ(row(702), "IM 1 20 M1");
  as_clerk({"void", "702", "--account", "111-1", "--reason", "error de digitación"}, "void");
  EXPECT_EQ(row(702), "AN 1 20 M1");
  // Reissuing voids 700 but takes no new number, which is why 703 is still free for the next step.
  as_clerk({"reissue", "M0", "--reason", "extraviado"}, "reissue");
  EXPECT_EQ(row(700), "AN 1 10 M0");
  as_clerk({"spoil", "703-704", "--account", "111-1", "--reason", "rotos"}, "spoil");
  EXPECT_EQ(row(704), "SU 1 0 ");
  // A page that reaches no paper gives its number back: the row goes and the counter returns.
  std::ofstream(db_->path("a-file")) << "not a folder";
  // Spawned directly because as_clerk expects exit code 0. The parent of the output path is a
  // plain file, so the PDF cannot be created.
  Strings failed = {"run",           "M2",    "--db",      clerk_url_, "--company", "01",
                    "--destination", "Disco", "--printer", "PDF",      "--output",  "a-file/cheques.pdf",
                    "--preview",     "print", "--ui",      "console"};
  EXPECT_EQ(testing::wait_for_exit(
                testing::spawn_kmp27(db_->path(""), failed, db_->path("back.out"), db_->path("back.err"))),
            4)
      << testing::read_all(db_->path("back.err"));
  EXPECT_EQ(row(705), "");
  EXPECT_EQ(db_->value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "705");
  // A number a run that ended left taken, settled by confirm.
  db_->exec(
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CORRIDA) "
      "VALUES ('0001', 'CTE', '111-1', 705, 'TO', 'muerta')");
  // The counter is moved past 705, as if a run had taken it. Both statements run as the owner, so
  // the clerk's history below has no second INSERT 705, only the UPDATE made by confirm.
  db_->exec("UPDATE BCT SET CONSECUTIVO = 706 WHERE CUENTA = '111-1'");
  as_clerk({"confirm", "--account", "111-1", "--spoiled", "705"}, "confirm");
  EXPECT_EQ(row(705), "DA 1 0 ");
  as_clerk({"register", "--account", "111-1"}, "register");
  // The day comes from the database server, so a different clock or time zone on the test machine
  // cannot leave the checks out of the range.
  const std::string today = db_->value("SELECT CAST(CURRENT_DATE AS text)");
  as_clerk({"positive-pay", "--account", "111-1", "--from", today, "--to", today, "--output", "pago.csv"},
           "pay");
  as_clerk({"voucher", "M0", "--output", "comprobante.pdf"}, "voucher");
  as_clerk({"calibrate", "--printer", "PDF", "--dx", "10", "--dy", "10"}, "calibrate");
  as_clerk({"align", "--printer", "PDF", "--output", "alineacion.pdf"}, "align");

  // Each change, with the clerk's login and a moment of its own transaction.
  EXPECT_EQ(db_->value("SELECT string_agg(OPERACION || ' ' || NUMERO || ' ' || COALESCE(TRIM(ESTADO_ANTES), "
                       "'-') || '>' || COALESCE(TRIM(ESTADO), '-'), ', ' ORDER BY ID) FROM RCHH WHERE "
                       "USUARIO = ?",
                       {std::string(kClerk)}),
            "INSERT 700 ->TO, UPDATE 700 TO>IM, UPDATE 700 IM>IM, UPDATE 700 IM>RE, UPDATE 700 RE>RE, "
            "INSERT 701 ->TO, UPDATE 701 TO>IM, UPDATE 701 IM>DA, INSERT 702 ->TO, UPDATE 702 TO>IM, "
            "UPDATE 702 IM>IM, UPDATE 702 IM>AN, UPDATE 700 RE>AN, INSERT 703 ->SU, INSERT 704 ->SU, "
            "INSERT 705 ->TO, DELETE 705 TO>-, UPDATE 705 TO>DA");
  EXPECT_EQ(db_->value("SELECT COUNT(*) FROM RCHH WHERE MOMENTO IS NULL OR MOMENTO > now() OR "
                       "MOMENTO < now() - interval '10 minutes'"),
            "0");
  EXPECT_EQ(db_->value("SELECT DESPUES->>'motivo' FROM RCHH WHERE NUMERO = 702 AND ESTADO = 'AN'"),
            "error de digitación");
}

// Two layers refuse. Missing privileges stop the clerk with "permission denied"; the guard's own
// messages stop changes the privileges let through, and the owner, whom privileges do not hold
// back. At the start 700 is voided, 701 is printed and reviewed, and the counter stands at 702.
TEST_P(RegisterGuard, PsqlAsTheClerkOrTheOwnerCannotUndoAVoidChangeAPrintedCheckOrSetACounterBack) {
  run_as_clerk("M0", "first");
  run_as_clerk("M1", "second");
  as_clerk({"void", "700", "--account", "111-1", "--reason", "x"}, "void");
  ASSERT_EQ(row(700), "AN 1 10 M0");
  const std::string owner = db_->database();
  // PostgreSQL names the table even when only the column's privilege is missing, as with VALOR in
  // RCH.
  const std::string denied = "permission denied for table";
  const struct {
    const char* name;
    std::string sql;
    bool as_owner;
    std::string said;
  } cases[] = {
      {"void undone", "UPDATE RCH SET ESTADO = 'IM' WHERE NUMERO = 700", false,
       "el registro de cheques no deja pasar el cheque 700 de la cuenta 111-1 de AN revisado a IM revisado"},
      {"review undone", "UPDATE RCH SET REVISADO = '' WHERE NUMERO = 701", false,
       "el registro de cheques no deja pasar el cheque 701 de la cuenta 111-1 de IM revisado a IM"},
      {"printed spoiled after review", "UPDATE RCH SET ESTADO = 'DA' WHERE NUMERO = 701", false,
       "no deja pasar el cheque 701 de la cuenta 111-1 de IM revisado a DA revisado"},
      {"amount by the clerk", "UPDATE RCH SET VALOR = 99 WHERE NUMERO = 701", false, denied + " rch"},
      {"amount by the owner", "UPDATE RCH SET VALOR = 99 WHERE NUMERO = 701", true,
       "el registro de cheques no deja cambiar el número, el movimiento, el valor, el beneficiario ni la "
       "fecha del cheque 701 de la cuenta 111-1"},
      {"payee by the owner", "UPDATE RCH SET BENEFICIARIO = 'OTRO' WHERE NUMERO = 701", true,
       "no deja cambiar el número"},
      {"date by the owner", "UPDATE RCH SET FECHA = NULL WHERE NUMERO = 701", true,
       "no deja cambiar el número"},
      {"movement by the owner", "UPDATE RCH SET CNSMBC = 'M9' WHERE NUMERO = 701", true,
       "no deja cambiar el número"},
      {"number by the owner", "UPDATE RCH SET NUMERO = 799 WHERE NUMERO = 701", true,
       "no deja cambiar el número"},
      {"row deleted", "DELETE FROM RCH WHERE NUMERO = 701", false,
       "el registro de cheques no deja borrar el cheque 701 de la cuenta 111-1: está en estado IM"},
      {"counter set back", "UPDATE BCT SET CONSECUTIVO = 701 WHERE CUENTA = '111-1'", false,
       "el consecutivo de cheques de la cuenta 111-1 no puede volver de 702 a 701: el registro tiene "
       "números desde 701"},
      {"counter set back by the owner", "UPDATE BCT SET CONSECUTIVO = 700 WHERE CUENTA = '111-1'", true,
       "no puede volver de 702 a 700"},
      {"voucher counter set back", "UPDATE GCSS SET CONSECUTIVO = 1", false,
       "el consecutivo de comprobantes PCIG no puede volver de"},
      {"account row deleted", "DELETE FROM BCT", false, denied + " bct"},
      {"movement's amount", "UPDATE MBC SET VALOR = 99", false, denied + " mbc"},
      {"rights", "INSERT INTO PERMISOS VALUES ('OTRO', 'TESORERIA', 'KMP27')", false, denied + " permisos"},
      {"history written",
       "INSERT INTO RCHH (OPERACION, BANCO, CTA_LLAVE2, CUENTA, NUMERO) VALUES "
       "('UPDATE', '0001', 'CTE', '111-1', 700)",
       false, denied + " rchh"},
      {"history deleted", "DELETE FROM RCHH", false, denied + " rchh"},
      {"history changed by the owner", "UPDATE RCHH SET USUARIO = 'otro'", true,
       "la historia del registro de cheques no se cambia ni se borra"},
      {"history deleted by the owner", "DELETE FROM RCHH", true,
       "la historia del registro de cheques no se cambia ni se borra"},
  };
  const Snapshot before = db_->snapshot();
  const std::string history = db_->value("SELECT COUNT(*) FROM RCHH");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string said;
    // Each statement has its own psql session and is undone when it fails, so the cases do not
    // affect one another.
    EXPECT_NE(psql(c.as_owner ? owner : clerk_url_, c.sql, said), 0);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  EXPECT_EQ(changes(before, db_->snapshot()), std::set<std::string>{}) << "nothing changed";
  EXPECT_EQ(db_->value("SELECT COUNT(*) FROM RCHH"), history);
  // What the commands do, the clerk may do by hand too: the guard is of the states, not the program.
  std::string said;
  // IM to AN is a permitted step, while AN to IM was refused above.
  EXPECT_EQ(psql(clerk_url_, "UPDATE RCH SET ESTADO = 'AN', MOTIVO = 'a mano' WHERE NUMERO = 701", said), 0)
      << said;
  EXPECT_EQ(db_->value("SELECT USUARIO FROM RCHH WHERE NUMERO = 701 AND ESTADO = 'AN'"), kClerk);
}

TEST_P(RegisterGuard, InitDbAgainKeepsOneGuardAndTheClerksPrivileges) {
  // Runs as the owner over the database the fixture already prepared.
  const int again = testing::wait_for_exit(testing::spawn_kmp27(
      db_->path(""), {"init-db", "--db", db_->database()}, db_->path("again.out"), db_->path("again.err")));
  ASSERT_EQ(again, 0) << testing::read_all(db_->path("again.err"));
  // tgisinternal leaves out the triggers PostgreSQL creates itself for constraints. A second copy
  // of the guard would add a name to this list.
  EXPECT_EQ(db_->value("SELECT string_agg(tgname, ' ' ORDER BY tgname) FROM pg_trigger WHERE tgrelid = "
                       "'rch'::regclass AND NOT tgisinternal"),
            "kmp27_aviso kmp27_guarda_rch kmp27_historia_rch");
  // This view also lists each column covered by a table-wide grant, so a grant that is too broad
  // would show as extra names. VALOR, NUMERO, CNSMBC, BENEFICIARIO and FECHA must stay absent.
  EXPECT_EQ(db_->value("SELECT string_agg(column_name, ' ' ORDER BY column_name) FROM "
                       "information_schema.column_privileges WHERE grantee = 'kmp27_cajero' AND table_name = "
                       "'rch' AND privilege_type = 'UPDATE'"),
            "autenticado estado momento motivo reemplaza revisado usuario");
  run_as_clerk("M0", "first");
  EXPECT_EQ(row(700), "IM 1 10 M0");
}

}  // namespace
}  // namespace kmp27::e2e
