#include "dk71/dictionary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "clock/day_clock.h"
#include "journal/journal.h"
#include "support/journal_lines.h"
#include "test_database.h"

namespace {

using namespace kmp27::dk71;

// File objects and buffers belong to the thread: each case runs on a thread of its own, so no case
// sees tables opened or rows read by another.
template <typename F>
void on_new_thread(F f) {
  std::thread(f).join();
}

class DictionaryTest : public kmp27::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (!db_) return;
    db_->exec(
        "INSERT INTO PRO (CODIGO, NOMBRE, NIT) VALUES ('P1', 'JOSÉ NÚÑEZ ARAÑA', '79.456.123'), "
        "('P2  ', 'Ωmega Ltda.', '1')");
    db_->exec("INSERT INTO FPF VALUES ('TR', 'T')");
    db_->exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1001), ('0001', 'CTE', '110-2', 7)");
    // SQLite may hold an empty text where no date is; a PostgreSQL date column holds NULL only.
    db_->exec(
        "INSERT INTO MBC (CNSMBC, FECHA, VALOR, COMPANIA) VALUES ('M1', '2024-03-15', 12.5, '01'), "
        "('M2', NULL, 0, '01'), ('M3', " +
        std::string(postgres() ? "NULL" : "''") + ", 1, '02')");
    db_->exec(
        "INSERT INTO MBCD (CNSMBC, ITEM, CUENTA, VALOR, TIPO, CCOSTO) VALUES ('M1', 3, 'C3', 30, 'CR', 'X'), "
        "('M1', 1, 'C1', 10, 'DB', 'ADM'), ('M1', 2, 'C2', 20, 'DB', ''), ('M2', 1, 'D1', 5, 'DB', '')");
  }

  static void open_tables() {
    for (Table t : {Table::MBC, Table::MBCD}) open_with_relations(t);
    for (Table t : {Table::FPF, Table::PRO, Table::BCT}) make_available(t, 2);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, DictionaryTest, kmp27::test::kBothBackends, kmp27::test::backend_name);

TEST_P(DictionaryTest, OperationsOnATableNeitherOpenedNorMadeAvailableFail) {
  on_new_thread([] {
    const auto expect_not_open = [](const char* what) {
      EXPECT_EQ(error_state().error_code, kFileNotOpen) << what;
      EXPECT_NE(error_state().error_text, "") << what;
    };
    PRO().CODIGO = "P1";
    EXPECT_NE(try_fetch(Table::PRO, Key::PROLLAVE), 0);
    expect_not_open("try fetch");
    EXPECT_EQ(PRO().NOMBRE, "");
    put(Table::PRO);
    expect_not_open("put");
    send_sql(Table::MBC, "SELECT * FROM MBC");
    expect_not_open("send sql");
    EXPECT_NE(next_row(Table::MBC), 0);
    expect_not_open("next row");
    close_with_relations(Table::MBC);
    expect_not_open("close");
    open_with_relations(Table::MBC);
    close_with_relations(Table::MBC);
    send_sql(Table::MBC, "SELECT * FROM MBC");
    expect_not_open("send sql after the last close");
  });
}

TEST_P(DictionaryTest, TryFetchFillsTheBufferOrLeavesItAsItWas) {
  on_new_thread([] {
    open_tables();
    clear(Table::PRO);
    PRO().CODIGO = "P1   ";  // the suite's blank padding
    ASSERT_EQ(try_fetch(Table::PRO, Key::PROLLAVE), 0);
    EXPECT_EQ(error_state().error_code, 0);
    EXPECT_EQ(error_state().error_text, "");
    EXPECT_EQ(PRO().NOMBRE,
              "JOS\xC9 N\xDA\xD1"
              "EZ ARA\xD1"
              "A");
    EXPECT_EQ(PRO().NIT, "79.456.123");

    PRO().CODIGO = "P2";  // stored with trailing blanks
    ASSERT_EQ(try_fetch(Table::PRO, Key::PROLLAVE), 0);
    EXPECT_EQ(PRO().NOMBRE, "?mega Ltda.");  // a character Windows-1252 lacks

    PRO().CODIGO = "P9";
    PRO().NOMBRE = "kept";
    EXPECT_NE(try_fetch(Table::PRO, Key::PROLLAVE), 0);
    EXPECT_EQ(error_state().error_code, kRecordNotFound);
    EXPECT_NE(error_state().error_text, "");
    EXPECT_EQ(PRO().CODIGO, "P9");
    EXPECT_EQ(PRO().NOMBRE, "kept");
    EXPECT_EQ(PRO().NIT, "1");

    clear(Table::FPF);
    FPF().CODIGO = "NO";
    get(Table::FPF, Key::FPFLLAVE);
    EXPECT_EQ(error_state().error_code, kRecordNotFound);
    FPF().CODIGO = "TR";
    get(Table::FPF, Key::FPFLLAVE);
    EXPECT_EQ(error_state().error_text, "");
    EXPECT_EQ(FPF().TIPO, "T");
  });
}

TEST_P(DictionaryTest, FetchReadsDatesAndNumbers) {
  on_new_thread([] {
    open_tables();
    const struct {
      const char* key;
      std::int32_t day;
      double value;
    } cases[] = {{"M1", kmp27::dates::day_number(2024, 3, 15), 12.5}, {"M2", 0, 0}, {"M3", 0, 1}};
    for (const auto& c : cases) {
      MBC().FECHA.day = 99;
      MBC().CNSMBC = c.key;
      ASSERT_EQ(try_fetch(Table::MBC, Key::MBCLLAVE0), 0) << c.key;
      EXPECT_EQ(MBC().FECHA.day, c.day) << c.key;
      EXPECT_EQ(MBC().VALOR, c.value) << c.key;
    }
  });
}

TEST_P(DictionaryTest, ADatabaseErrorIsNotANoRow) {
  db_->exec("DROP TABLE PRO");
  const char* says = postgres() ? "does not exist" : "no such table";
  const char* code = postgres() ? "(42P01)" : "(1)";
  on_new_thread([&] {
    open_tables();
    PRO().CODIGO = "P1";
    PRO().NOMBRE = "kept";
    EXPECT_NE(try_fetch(Table::PRO, Key::PROLLAVE), 0);
    EXPECT_EQ(error_state().error_code, kFileSystemError);
    EXPECT_NE(error_state().error_text.find(says), std::string::npos) << error_state().error_text;
    EXPECT_NE(error_state().file_error.find(code), std::string::npos) << error_state().file_error;
    EXPECT_EQ(PRO().NOMBRE, "kept");
  });
}

TEST_P(DictionaryTest, AnUnreachableDatabaseSetsTheErrorState) {
  const struct {
    std::string url;
    const char* says;
  } cases[] = {{db_->dir().string() + "/missing/x.sqlite", "no se puede abrir"},
               {"postgresql://user:secret@127.0.0.1:1/db", "PostgreSQL"}};
  for (const auto& c : cases) {
    set_database(c.url);
    on_new_thread([&] {
      open_tables();
      PRO().CODIGO = "P1";
      EXPECT_NE(try_fetch(Table::PRO, Key::PROLLAVE), 0);
      EXPECT_EQ(error_state().error_code, kFileSystemError);
      EXPECT_NE(error_state().error_text.find(c.says), std::string::npos) << error_state().error_text;
      EXPECT_EQ(error_state().error_text.find("secret"), std::string::npos);
    });
  }
  set_database(db_->path());
}

TEST_P(DictionaryTest, PutWritesTheBufferBackToTheRowLastRead) {
  on_new_thread([] {
    open_tables();
    put(Table::BCT);
    EXPECT_EQ(error_state().error_code, kRecordNotFound);  // nothing read yet

    BCT().BANCO = "0001";
    BCT().CTA_LLAVE2 = "CTE";
    BCT().CUENTA = "110-1";
    ASSERT_EQ(try_fetch(Table::BCT, Key::BCTLLAVE), 0);
    BCT().CONSECUTIVO += 1;
    put(Table::BCT);
    EXPECT_EQ(error_state().error_text, "");
  });
  EXPECT_EQ(db_->rows("SELECT CUENTA, CONSECUTIVO FROM BCT ORDER BY CUENTA"),
            (kmp27::test::Rows{{std::string("110-1"), std::int64_t{1002}},
                               {std::string("110-2"), std::int64_t{7}}}));
}

TEST_P(DictionaryTest, NextRowReadsTheLastSelectInOrderByColumnName) {
  on_new_thread([] {
    open_tables();
    send_sql(Table::MBCD, "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'M1' ORDER BY MBCD.CNSMBC,MBCD.ITEM");
    ASSERT_EQ(error_state().error_code, 0) << error_state().error_text;
    for (int item = 1; item <= 3; ++item) {
      ASSERT_EQ(next_row(Table::MBCD), 0);
      EXPECT_EQ(MBCD().ITEM, item);
      EXPECT_EQ(MBCD().CUENTA, "C" + std::to_string(item));
      EXPECT_EQ(MBCD().VALOR, 10.0 * item);
    }
    EXPECT_NE(next_row(Table::MBCD), 0);
    EXPECT_EQ(error_state().error_code, kRecordNotFound);
    EXPECT_NE(next_row(Table::MBCD), 0);

    // A subset of the columns, in another case and order, and one the record lacks: the fields
    // without a column come out cleared.
    send_sql(Table::MBCD,
             "SELECT 7 AS extra, valor AS Valor, cuenta FROM MBCD WHERE CNSMBC = 'M1' AND ITEM = 1");
    ASSERT_EQ(next_row(Table::MBCD), 0);
    EXPECT_EQ(MBCD().CUENTA, "C1");
    EXPECT_EQ(MBCD().VALOR, 10.0);
    EXPECT_EQ(MBCD().TIPO, "");
    EXPECT_EQ(MBCD().ITEM, 0);
  });
}

TEST_P(DictionaryTest, ANewStatementDiscardsThePreviousResultEvenWhenItFails) {
  on_new_thread([] {
    open_tables();
    const char* select_m1 = "SELECT * FROM MBCD WHERE CNSMBC = 'M1' ORDER BY ITEM";
    send_sql(Table::MBCD, select_m1);
    ASSERT_EQ(next_row(Table::MBCD), 0);
    send_sql(Table::MBCD, "SELECT * FROM MBCD WHERE CNSMBC = 'M2'");
    ASSERT_EQ(next_row(Table::MBCD), 0);
    EXPECT_EQ(MBCD().CUENTA, "D1");
    EXPECT_NE(next_row(Table::MBCD), 0);

    const char* failing[] = {"SELEC * FROM MBCD", "SELECT * FROM NOPE", "SELECT 1; SELECT 2"};
    for (const char* statement : failing) {
      send_sql(Table::MBCD, select_m1);
      send_sql(Table::MBCD, statement);
      EXPECT_NE(error_state().error_code, 0) << statement;
      EXPECT_NE(error_state().error_text, "") << statement;
      EXPECT_NE(next_row(Table::MBCD), 0) << statement;
    }
  });
}

// The module leaves rows of a query unread (lines after the 24th) and goes on writing; meanwhile
// other runs commit. The unread rows must neither block this run's writes nor be lost.
TEST_P(DictionaryTest, UnreadRowsDoNotHoldBackLaterWritesOfTheSameThread) {
  on_new_thread([this] {
    open_tables();
    send_sql(Table::MBCD, "SELECT * FROM MBCD WHERE CNSMBC = 'M1' ORDER BY ITEM");
    ASSERT_EQ(next_row(Table::MBCD), 0);
    db_->exec("UPDATE MBC SET OBSERVACIONES = 'another run' WHERE CNSMBC = 'M2'");
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(error_state().error_text, "");
    MBC().CNSMBC = "M2";
    ASSERT_EQ(try_fetch(Table::MBC, Key::MBCLLAVE0), 0);
    EXPECT_EQ(MBC().OBSERVACIONES, "another run");
    for (int item = 2; item <= 3; ++item) {
      ASSERT_EQ(next_row(Table::MBCD), 0);
      EXPECT_EQ(MBCD().ITEM, item);
    }
  });
  EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string("1")});
}

TEST_P(DictionaryTest, AStatementOverItsCapacityIsNotSent) {
  on_new_thread([] {
    open_tables();
    const std::string statement = "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'";
    send_sql(Table::MBC, statement, statement.size() - 1);
    EXPECT_NE(error_state().error_text, "");
    EXPECT_NE(error_state().error_code, 0);
  });
  EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string()});
  on_new_thread([] {
    open_tables();
    const std::string statement = "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'";
    send_sql(Table::MBC, statement, statement.size());
    EXPECT_EQ(error_state().error_text, "");
  });
  EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string("1")});
}

TEST_P(DictionaryTest, SendSqlIsJournaledAsTheModuleSentIt) {
  const std::string path = db_->dir().string() + "/journal.jsonl";
  std::string error;
  ASSERT_TRUE(kmp27::journal::open(path, "9.9.9", error)) << error;
  on_new_thread([] {
    open_tables();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M\xD1'");
    send_sql(Table::MBC, "UPDATE MBC SET MBC.NOPE = '1'");
  });
  kmp27::journal::close();
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(
      kmp27::testing::unstamped(first),
      R"({"event":"sql","table":"MBC","statement":"UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'MÑ'",)"
      R"("error":""})");
  const std::string says = postgres() ? R"("error":"column \"nope\" of relation \"mbc\" does not exist")"
                                      : R"("error":"no such column: NOPE")";
  EXPECT_NE(second.find(says), std::string::npos) << second;
}

TEST_P(DictionaryTest, ALockHeldByAnotherRunEndsInTheErrorStateAfterTheLockTimeout) {
  db_->hold_write_lock();
  set_lock_timeout(std::chrono::milliseconds(100));
  on_new_thread([] {
    open_tables();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(error_state().error_code, kFileSystemError);
    EXPECT_NE(error_state().error_text.find("espera"), std::string::npos) << error_state().error_text;
  });
  set_lock_timeout(std::chrono::seconds(30));
  db_->release_write_lock();
  EXPECT_EQ(db_->value("SELECT ESTADO FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string()});
}

TEST_P(DictionaryTest, ThreadsHaveTheirOwnBuffersAndErrorState) {
  open_tables();
  PRO().CODIGO = "MAIN";
  std::thread found([] {
    open_tables();
    PRO().CODIGO = "P1";
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(try_fetch(Table::PRO, Key::PROLLAVE), 0);
      ASSERT_EQ(error_state().error_code, 0);
    }
    EXPECT_EQ(PRO().NIT, "79.456.123");
  });
  std::thread missing([] {
    open_tables();
    PRO().CODIGO = "P9";
    for (int i = 0; i < 50; ++i) {
      ASSERT_NE(try_fetch(Table::PRO, Key::PROLLAVE), 0);
      ASSERT_EQ(error_state().error_code, kRecordNotFound);
    }
    EXPECT_EQ(PRO().NIT, "");
  });
  found.join();
  missing.join();
  EXPECT_EQ(PRO().CODIGO, "MAIN");
  EXPECT_EQ(PRO().NIT, "");
  close_with_relations(Table::MBC);
  close_with_relations(Table::MBCD);
}

}  // namespace
