// Rows read ahead of the fetches that ask for them. What another run writes after the read ahead
// shows whether a fetch was served from it: a served fetch gives the row as it was read, a fetch
// that asks the database gives the row as it is now.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dk71/dictionary.h"
#include "dk71/held_movement.h"
#include "dk71/movement_lock.h"
#include "test_database.h"

namespace {

using namespace kmp27::dk71;

class ReadAhead : public kmp27::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (!db_) return;
    TestDatabase& db = *db_;
    db.exec("INSERT INTO FPF VALUES ('TR', 'T')");
    db.exec("INSERT INTO PRO (CODIGO, NOMBRE, BANCO) VALUES ('P1', 'PROVEEDOR', '0002')");
    db.exec("INSERT INTO BCO VALUES ('0001', 'BANCO UNO'), ('0002', 'BANCO DOS')");
    // Stored with trailing blanks, as the suite's fields come.
    db.exec(
        "INSERT INTO MBC (CNSMBC, BANCO, TERCERO, FORMA_PAGO, VALOR) VALUES ('M1', '0001', 'P1  ', 'TR  ', "
        "10), ('M2', '0009', 'P9', 'XX', 20)");
    db.exec("INSERT INTO CPB VALUES ('C1', 'CAJA'), ('C2', 'BANCOS'), ('C9', 'OTRA')");
    db.exec(
        "INSERT INTO MBCD (CNSMBC, ITEM, CUENTA, VALOR) VALUES ('M1', 1, 'C1   ', 10), ('M1', 2, 'C2', 5), "
        "('M1', 3, 'C1', 5), ('M1', 4, 'C7', 1)");
  }

  // What another run writes meanwhile: every name changes.
  void rename_all() {
    TestDatabase& db = *db_;
    db.exec("UPDATE MBC SET VALOR = VALOR + 1");
    db.exec("UPDATE FPF SET TIPO = 'O'");
    db.exec("UPDATE PRO SET NOMBRE = 'OTRO'");
    db.exec("UPDATE BCO SET NOMBRE = 'NUEVO ' || CODIGO");
    rename_accounts();
  }
  void rename_accounts() {
    db_->exec("UPDATE CPB SET DESCRIPCION = 'NUEVA'");
    db_->exec("INSERT INTO CPB VALUES ('C7', 'RECIEN CREADA')");
  }

  using TestDatabase = kmp27::test::TestDatabase;
};

INSTANTIATE_TEST_SUITE_P(Backends, ReadAhead, kmp27::test::kBothBackends, kmp27::test::backend_name);

void open_tables() {
  for (Table t : {Table::MBC, Table::MBCD}) open_with_relations(t);
  for (Table t : {Table::FPF, Table::PRO, Table::BCO, Table::CPB, Table::BCT}) make_available(t, 2);
}

template <typename Record>
int fetch(Table table, Key key, Record& record, std::string_view code) {
  clear(table);
  if constexpr (requires { record.CUENTA; }) {
    record.CUENTA = code;
  } else if constexpr (requires { record.CNSMBC; }) {
    record.CNSMBC = code;
  } else {
    record.CODIGO = code;
  }
  return try_fetch(table, key);
}

// PostgreSQL reads the movement and the rows it names in the round trip of its lock, and serves
// them until the thread next uses its connection; SQLite, whose lock is no statement, reads each.
TEST_P(ReadAhead, AMovementsRowsAreReadWithItsLockUntilTheThreadsNextStatement) {
  const bool ahead = postgres();
  std::thread([&] {
    open_tables();
    ASSERT_EQ(lock_movement("M1"), MovementLocking::held);
    rename_all();
    ASSERT_EQ(fetch(Table::MBC, Key::MBCLLAVE0, MBC(), "M1"), 0);
    EXPECT_EQ(MBC().VALOR, ahead ? 10 : 11);
    EXPECT_EQ(MBC().TERCERO, "P1");
    ASSERT_EQ(fetch(Table::FPF, Key::FPFLLAVE, FPF(), "TR"), 0);
    EXPECT_EQ(FPF().TIPO, ahead ? "T" : "O");
    ASSERT_EQ(fetch(Table::PRO, Key::PROLLAVE, PRO(), "P1"), 0);
    EXPECT_EQ(PRO().NOMBRE, ahead ? "PROVEEDOR" : "OTRO");
    ASSERT_EQ(fetch(Table::BCO, Key::BCOLLAVE, BCO(), "0002"), 0);  // the supplier's bank
    EXPECT_EQ(BCO().NOMBRE, ahead ? "BANCO DOS" : "NUEVO 0002");
    ASSERT_EQ(fetch(Table::BCO, Key::BCOLLAVE, BCO(), "0001"), 0);  // the movement's
    EXPECT_EQ(BCO().NOMBRE, ahead ? "BANCO UNO" : "NUEVO 0001");
    // A served row is the row last read, as a fetched one is.
    PRO().NOMBRE = "ESCRITO";
    put(Table::PRO);
    EXPECT_EQ(error_state().error_code, 0) << error_state().error_text;
    EXPECT_EQ(db_->value("SELECT NOMBRE FROM PRO WHERE CODIGO = 'P1'"), Value{std::string("ESCRITO")});
    // The put used the connection: nothing read ahead is left.
    ASSERT_EQ(fetch(Table::BCO, Key::BCOLLAVE, BCO(), "0001"), 0);
    EXPECT_EQ(BCO().NOMBRE, "NUEVO 0001");
    unlock_movement();
  }).join();
}

// A key read ahead that has no row is told as a fetch tells it, and the buffer stays as it was.
TEST_P(ReadAhead, AKeyWithoutARowIsNoRow) {
  const bool ahead = postgres();
  std::thread([&] {
    open_tables();
    ASSERT_EQ(lock_movement("M2"), MovementLocking::held);
    db_->exec("INSERT INTO FPF VALUES ('XX', 'T')");
    db_->exec("INSERT INTO BCO VALUES ('0009', 'NUEVO')");
    FPF().TIPO = "before";
    FPF().CODIGO = "XX";
    EXPECT_EQ(try_fetch(Table::FPF, Key::FPFLLAVE), ahead ? 1 : 0);
    EXPECT_EQ(error_state().error_code, ahead ? kRecordNotFound : 0);
    EXPECT_EQ(FPF().TIPO, ahead ? "before" : "T");
    EXPECT_EQ(fetch(Table::MBC, Key::MBCLLAVE0, MBC(), "NONE"), 1) << "not read ahead: asked";
    EXPECT_EQ(error_state().error_code, kRecordNotFound);
    EXPECT_EQ(fetch(Table::BCO, Key::BCOLLAVE, BCO(), "0009"), 0) << "forgotten after asking";
    unlock_movement();
  }).join();
}

// The select of a movement's lines, while its lock is held, reads the accounts they name (trailing
// blanks and all, and those without an account) in its own round trip, also inside the movement's
// transaction (PostgreSQL: SQLite's holds other runs' writes back); without the lock nothing is
// read ahead.
TEST_P(ReadAhead, TheAccountsOfAMovementsLinesAreReadWithItsLines) {
  for (const bool transaction : {false, true}) {
    if (transaction && !postgres()) continue;
    SCOPED_TRACE(transaction ? "in the movement's transaction" : "outside a transaction");
    db_->exec("DELETE FROM CPB WHERE CUENTA = 'C7'");
    db_->exec(
        "UPDATE CPB SET DESCRIPCION = CASE CUENTA WHEN 'C1' THEN 'CAJA' WHEN 'C2' THEN 'BANCOS' ELSE 'OTRA' "
        "END");
    std::thread([&] {
      open_tables();
      ASSERT_EQ(lock_movement("M1"), MovementLocking::held);
      if (transaction) {
        begin_work_group();
        send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
      }
      send_sql(Table::MBCD, "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'M1' ORDER BY MBCD.CNSMBC,MBCD.ITEM");
      ASSERT_EQ(error_state().error_code, 0) << error_state().error_text;
      rename_accounts();
      std::vector<std::string> seen;
      while (next_row(Table::MBCD) == 0) {
        const int found = fetch(Table::CPB, Key::CPBLLAVE, CPB(), MBCD().CUENTA.trimmed());
        seen.push_back(found == 0 ? std::string(CPB().DESCRIPCION)
                                  : "no row " + std::to_string(error_state().error_code));
      }
      EXPECT_EQ(seen, (std::vector<std::string>{"CAJA", "BANCOS", "CAJA", "no row 35"}));
      EXPECT_EQ(fetch(Table::CPB, Key::CPBLLAVE, CPB(), "C9"), 0) << "not a line's: asked";
      EXPECT_EQ(CPB().DESCRIPCION, "NUEVA");
      EXPECT_EQ(fetch(Table::CPB, Key::CPBLLAVE, CPB(), "C1"), 0);
      EXPECT_EQ(CPB().DESCRIPCION, "NUEVA") << "forgotten after asking";
      if (transaction) {
        EXPECT_TRUE(commit_work_group()) << error_state().error_text;
        EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string("1")});
      }

      unlock_movement();
      send_sql(Table::MBCD, "SELECT * FROM MBCD WHERE CNSMBC = 'M1'");
      db_->exec("UPDATE CPB SET DESCRIPCION = 'LEIDA'");
      ASSERT_EQ(next_row(Table::MBCD), 0);
      ASSERT_EQ(fetch(Table::CPB, Key::CPBLLAVE, CPB(), "C1"), 0);
      EXPECT_EQ(CPB().DESCRIPCION, "LEIDA") << "no movement locked";
    }).join();
  }
}

// Rows read from one database never answer a fetch once the dictionary names another.
TEST_P(ReadAhead, AFetchAfterTheDatabaseChangedAsksTheNewOne) {
  std::thread([&] {
    open_tables();
    ASSERT_EQ(lock_movement("M1"), MovementLocking::held);
    send_sql(Table::MBCD, "SELECT * FROM MBCD WHERE CNSMBC = 'M1'");
    ASSERT_EQ(error_state().error_code, 0) << error_state().error_text;
    TestDatabase other(backend());
    other.exec("INSERT INTO CPB VALUES ('C1', 'DE LA OTRA BASE')");
    ASSERT_EQ(fetch(Table::CPB, Key::CPBLLAVE, CPB(), "C1"), 0) << error_state().error_text;
    EXPECT_EQ(CPB().DESCRIPCION, "DE LA OTRA BASE");
    // The session that held the advisory lock is gone, and the server let go of the lock with it.
    if (backend() == kmp27::test::Backend::PostgreSQL) {
      EXPECT_EQ(locked_movement(), std::nullopt);
    }
    unlock_movement();
  }).join();
}

// A SQLite read waits for no lock, so only a PostgreSQL read ahead fails as here.
class ReadAheadOnPostgres : public ReadAhead {};
INSTANTIATE_TEST_SUITE_P(Backends, ReadAheadOnPostgres, ::testing::Values(kmp27::test::Backend::PostgreSQL),
                         kmp27::test::backend_name);

// A read ahead that fails leaves the statement it went with, and the movement's transaction, as
// they would have been without it: another program holds the accounts locked past the lock timeout.
TEST_P(ReadAheadOnPostgres, AFailedReadLeavesTheStatementAndTheTransaction) {
  std::thread([&] {
    open_tables();
    ASSERT_EQ(lock_movement("M1"), MovementLocking::held);
    begin_work_group();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    db_->exec("BEGIN");
    db_->exec("LOCK TABLE CPB IN ACCESS EXCLUSIVE MODE");
    set_lock_timeout(std::chrono::milliseconds(100));
    send_sql(Table::MBCD, "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'M1' ORDER BY MBCD.CNSMBC,MBCD.ITEM");
    EXPECT_EQ(error_state().error_code, 0) << error_state().error_text << " " << error_state().file_error;
    db_->exec("ROLLBACK");
    set_lock_timeout(std::chrono::seconds(30));
    int lines = 0;
    while (next_row(Table::MBCD) == 0) ++lines;
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(fetch(Table::CPB, Key::CPBLLAVE, CPB(), "C2"), 0) << error_state().error_text;
    EXPECT_EQ(CPB().DESCRIPCION, "BANCOS");
    EXPECT_TRUE(commit_work_group()) << error_state().error_text;
    EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string("1")});
    unlock_movement();
  }).join();
}

}  // namespace
