#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "check_register/check_number.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "dk71/movement_lock.h"
#include "test_database.h"
#include "text/text_field.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::TestDatabase;

class WorkGroup : public kmp27::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (!db_) return;
    TestDatabase& db = *db_;
    db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 700)");
    db.exec(
        "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, ESTADO) VALUES ('M1', '0001', 'CTE', '110-1', "
        "'')");
    db.exec("INSERT INTO GCSS VALUES ('PCIG', 40)");
  }

  // What another run would see: the movement's check number and status, the counter, the series.
  std::string seen() {
    TestDatabase& db = *db_;
    return value_text(db.value("SELECT N_CHEQUE || '/' || ESTADO FROM MBC WHERE CNSMBC = 'M1'")) + " " +
           value_text(db.value("SELECT CONSECUTIVO FROM BCT")) + " " +
           value_text(db.value("SELECT CONSECUTIVO FROM GCSS"));
  }

  // In a thread of its own, as a run is: its connection and buffers are fresh.
  void in_run(const std::function<void()>& work) { std::thread(work).join(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, WorkGroup, kmp27::test::kBothBackends, kmp27::test::backend_name);

// The movement in this thread's buffer, its group open and nothing written yet.
void begin_movement() {
  open_with_relations(Table::MBC);
  make_available(Table::BCT, 2);
  clear(Table::MBC);
  MBC().CNSMBC = "M1";
  ASSERT_EQ(try_fetch(Table::MBC, Key::MBCLLAVE0), 0);
  begin_work_group();
}

// The writes of a first printing as it makes them: the check number, the status, the series.
void write_movement() {
  begin_movement();
  EXPECT_EQ(take_and_record_check_number().outcome, CheckNumberOutcome::Taken);
  send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
  EXPECT_EQ(error_state().error_code, 0) << error_state().error_text;
  std::optional<std::int64_t> drawn;
  EXPECT_TRUE(next_in_series("PCIG", drawn).ok());
  EXPECT_EQ(drawn, 40);
}

TEST_P(WorkGroup, WritesBecomeVisibleTogetherAtTheCommit) {
  in_run([&] {
    write_movement();
    EXPECT_EQ(seen(), "/ 700 40") << "nothing is visible before the group commits";
    EXPECT_TRUE(commit_work_group()) << error_state().error_text;
    EXPECT_EQ(seen(), "700/1 701 41");
  });
}

TEST_P(WorkGroup, AFailedWriteUndoesTheWholeGroup) {
  in_run([&] {
    write_movement();
    send_sql(Table::MBC, "UPDATE MBC SET NO_SUCH_COLUMN = 1 WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(error_state().error_code, kFileSystemError);
    EXPECT_FALSE(commit_work_group());
    EXPECT_NE(kmp27::text::upper_1252(error_state().error_text).find("NO_SUCH_COLUMN"), std::string::npos)
        << error_state().error_text;
    EXPECT_EQ(seen(), "/ 700 40");
  });
}

TEST_P(WorkGroup, ARollbackUndoesEveryWrite) {
  in_run([&] {
    write_movement();
    EXPECT_TRUE(rollback_work_group()) << error_state().error_text;
    EXPECT_EQ(seen(), "/ 700 40");
    send_sql(Table::MBC, "UPDATE MBC SET N_CHEQUE = '9' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(seen(), "9/ 700 40") << "the group is closed: a later write commits at once";
  });
}

// PostgreSQL locks rows one by one, so another run can hold the account while this group writes
// elsewhere (SQLite's group holds the whole database from its first write).
class RowLockingWorkGroup : public WorkGroup {};
INSTANTIATE_TEST_SUITE_P(PostgreSQL, RowLockingWorkGroup, ::testing::Values(kmp27::test::Backend::PostgreSQL),
                         kmp27::test::backend_name);

TEST_P(RowLockingWorkGroup, AWriteThatWaitedTooLongForARowUndoesTheWholeGroup) {
  in_run([&] {
    begin_movement();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(error_state().error_code, 0) << error_state().error_text;
    ASSERT_TRUE(db_->side().begin_write().ok());
    db_->exec("SELECT * FROM BCT FOR UPDATE");
    set_lock_timeout(std::chrono::milliseconds(100));
    EXPECT_EQ(take_and_record_check_number().outcome, CheckNumberOutcome::Failed);
    EXPECT_NE(error_state().error_text.find("espera"), std::string::npos) << error_state().error_text;
    set_lock_timeout(std::chrono::seconds(30));
    db_->release_write_lock();
    EXPECT_FALSE(commit_work_group());
    EXPECT_EQ(seen(), "/ 700 40");
  });
}

// The connection's own nesting, which the group is built on: inside a transaction begin_write()
// opens a savepoint and commit() or rollback() ends the innermost.
TEST_P(WorkGroup, SavepointsNestInsideTheTransaction) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(execute(*c, "UPDATE MBC SET ESTADO = '1'").ok());
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(execute(*c, "UPDATE BCT SET CONSECUTIVO = 9").ok());
  ASSERT_TRUE(c->begin_write().ok());  // nothing runs under this one
  EXPECT_TRUE(c->commit().ok());
  EXPECT_TRUE(c->rollback().ok());  // undoes the counter alone
  EXPECT_TRUE(c->commit().ok());
  EXPECT_TRUE(c->in_transaction());
  ASSERT_TRUE(execute(*c, "UPDATE GCSS SET CONSECUTIVO = 41").ok());
  EXPECT_EQ(seen(), "/ 700 40");
  EXPECT_TRUE(c->commit().ok());
  EXPECT_FALSE(c->in_transaction());
  EXPECT_EQ(seen(), "/1 700 41");
}

// Outside a savepoint a failed statement aborts a PostgreSQL transaction, and its commit reports
// the loss; SQLite keeps the transaction and commits the rest.
TEST_P(WorkGroup, AFailedStatementOutsideASavepointIsReportedAtTheCommit) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(execute(*c, "UPDATE MBC SET ESTADO = '1'").ok());
  EXPECT_FALSE(execute(*c, "UPDATE MBC SET NO_SUCH_COLUMN = 1").ok());
  EXPECT_TRUE(c->in_transaction());
  const DbError committed = c->commit();
  EXPECT_FALSE(c->in_transaction());
  if (postgres()) {
    EXPECT_EQ(committed.code, "25P02") << committed.message;
    EXPECT_EQ(seen(), "/ 700 40");
  } else {
    EXPECT_TRUE(committed.ok()) << committed.message;
    EXPECT_EQ(seen(), "/1 700 40");
  }
}

// Statements run together, as the check number's writes and the reads ahead of a movement's fetches
// are: each one's own rows and changes; a failed statement ends them all; a failed read ends only
// the reads after it, and inside a transaction the transaction goes on.
TEST_P(WorkGroup, StatementsRunTogetherAndAFailedReadUndoesNothing) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  for (const bool transaction : {true, false}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "outside one");
    db_->exec("UPDATE MBC SET ESTADO = '', N_CHEQUE = ''");
    db_->exec("UPDATE BCT SET CONSECUTIVO = 700");
    if (transaction) {
      ASSERT_TRUE(c->begin_write().ok());
    }
    Statement statements[] = {{"UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = ?", {std::string("M1")}},
                              {"UPDATE BCT SET CONSECUTIVO = CONSECUTIVO + 1"}};
    Statement reads[] = {{"SELECT CONSECUTIVO FROM BCT"}, {"SELECT NO_SUCH_COLUMN FROM MBC"}, {"SELECT 1"}};
    EXPECT_TRUE(c->run_together(statements, reads).ok());
    EXPECT_EQ(statements[0].changes, 1);
    EXPECT_EQ(statements[1].changes, 1);
    ASSERT_TRUE(reads[0].rows);
    std::vector<Value> row;
    ASSERT_TRUE(reads[0].rows->next(row, error));
    EXPECT_EQ(row, std::vector<Value>{std::int64_t{701}});
    EXPECT_FALSE(reads[1].error.ok());
    EXPECT_EQ(reads[1].error.statement, "SELECT NO_SUCH_COLUMN FROM MBC");
    EXPECT_FALSE(reads[2].rows) << "a read after a failed one gives nothing";
    if (transaction) {
      ASSERT_TRUE(execute(*c, "UPDATE MBC SET N_CHEQUE = '9'").ok()) << "the transaction goes on";
      EXPECT_EQ(seen(), "/ 700 40");
      ASSERT_TRUE(c->commit().ok());
    }
    EXPECT_EQ(value_text(db_->value("SELECT N_CHEQUE || '/' || ESTADO FROM MBC")),
              transaction ? "9/1" : "/1");
    EXPECT_EQ(value_text(db_->value("SELECT CONSECUTIVO FROM BCT")), "701");

    Statement failing[] = {{"UPDATE MBC SET NO_SUCH_COLUMN = 1"}, {"UPDATE GCSS SET CONSECUTIVO = 41"}};
    Statement read[] = {{"SELECT 1"}};
    if (transaction) {
      ASSERT_TRUE(c->begin_write().ok());
    }
    const DbError failed = c->run_together(failing, read);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.statement, "UPDATE MBC SET NO_SUCH_COLUMN = 1");
    EXPECT_EQ(failing[1].changes, 0);
    EXPECT_FALSE(read[0].rows);
    if (transaction) {
      EXPECT_TRUE(c->rollback().ok());
    }
    EXPECT_EQ(value_text(db_->value("SELECT CONSECUTIVO FROM GCSS")), "40")
        << "nothing after the failure ran";
  }
}

// What the commit of a first printing carries along: a statement run once the commit is done, and
// never after a commit that failed (PostgreSQL: an aborted transaction).
TEST_P(WorkGroup, CommitThenRunsItsStatementOnlyOnceCommitted) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  const Value by[] = {std::int64_t{2}};
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(execute(*c, "UPDATE MBC SET ESTADO = '1'").ok());
  EXPECT_TRUE(c->commit_then("UPDATE GCSS SET CONSECUTIVO = CONSECUTIVO + ?", by).ok());
  EXPECT_FALSE(c->in_transaction());
  EXPECT_EQ(seen(), "/1 700 42");
  if (!postgres()) return;
  ASSERT_TRUE(c->begin_write().ok());
  ASSERT_TRUE(execute(*c, "UPDATE MBC SET N_CHEQUE = '9'").ok());
  EXPECT_FALSE(execute(*c, "UPDATE MBC SET NO_SUCH_COLUMN = 1").ok());
  EXPECT_EQ(c->commit_then("UPDATE GCSS SET CONSECUTIVO = CONSECUTIVO + ?", by).code, "25P02");
  EXPECT_FALSE(c->in_transaction());
  EXPECT_EQ(seen(), "/1 700 42");
}

// The movement's lock is let go by the commit of its numbers, and kept when they cannot be
// committed, as another run trying it meanwhile finds.
TEST_P(WorkGroup, TheCommitLetsGoOfTheMovementLock) {
  const auto taken_by_another_run = [] {
    MovementLocking locking = MovementLocking::failed;
    std::thread([&] {
      set_lock_timeout(std::chrono::milliseconds(50));
      locking = lock_movement("M1");
      unlock_movement();
      set_lock_timeout(std::chrono::seconds(30));
    }).join();
    EXPECT_NE(locking, MovementLocking::failed) << error_state().error_text;
    return locking == MovementLocking::in_use;
  };
  in_run([&] {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(fails ? "a write failed" : "committed");
      open_with_relations(Table::MBC);
      ASSERT_EQ(lock_movement("M1"), MovementLocking::held);
      begin_work_group();
      send_sql(Table::MBC, fails ? "UPDATE MBC SET NO_SUCH_COLUMN = 1" : "UPDATE MBC SET MBC.ESTADO = '1'");
      EXPECT_TRUE(taken_by_another_run());
      EXPECT_EQ(commit_work_group(), !fails);
      EXPECT_EQ(taken_by_another_run(), fails);
      unlock_movement();
      EXPECT_FALSE(taken_by_another_run());
    }
  });
}

TEST_P(WorkGroup, AMessageAbandonsTheGroupAndItsCommitFails) {
  in_run([&] {
    open_with_relations(Table::MBC);
    begin_work_group();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    abandon_work_group();  // what a message box or a stop message does before it waits
    EXPECT_EQ(seen(), "/ 700 40") << "rolled back, so nothing waits locked";
    send_sql(Table::MBC, "UPDATE MBC SET N_CHEQUE = '9' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_FALSE(commit_work_group());
    EXPECT_EQ(seen(), "/ 700 40") << "half a group is never committed";
  });
}

TEST_P(WorkGroup, AMessageBeforeTheFirstWriteLosesNothing) {
  in_run([&] {
    open_with_relations(Table::MBC);
    begin_work_group();
    abandon_work_group();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_TRUE(commit_work_group()) << error_state().error_text;
    EXPECT_EQ(seen(), "/1 700 40");
  });
}

TEST_P(WorkGroup, WritesTheDatabaseUndidAreReported) {
  in_run([&] {
    open_with_relations(Table::MBC);
    begin_work_group();
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    send_sql(Table::MBC, "ROLLBACK");
    send_sql(Table::MBC, "UPDATE MBC SET N_CHEQUE = '9' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_FALSE(commit_work_group());
    EXPECT_EQ(error_state().error_code, kFileSystemError);
    EXPECT_FALSE(error_state().error_text.empty());
    EXPECT_EQ(seen(), "/ 700 40") << "neither the write before the loss nor the one after it";
  });
}

TEST_P(WorkGroup, WithoutAGroupEveryWriteCommitsAtOnce) {
  in_run([&] {
    open_with_relations(Table::MBC);
    send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(seen(), "/1 700 40");
  });
}

// Every way out of a scope that did not commit undoes its writes: a write transaction of the
// connection, and a first printing's work group.
TEST_P(WorkGroup, AScopeLeftUncommittedRollsBack) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  {
    WriteTransaction transaction(*c);
    ASSERT_TRUE(transaction.begun().ok()) << transaction.begun().message;
    ASSERT_TRUE(execute(*c, "UPDATE MBC SET ESTADO = '1'").ok());
  }
  EXPECT_FALSE(c->in_transaction());
  EXPECT_EQ(seen(), "/ 700 40");
  {
    WriteTransaction transaction(*c);
    ASSERT_TRUE(execute(*c, "UPDATE BCT SET CONSECUTIVO = 9").ok());
    EXPECT_TRUE(transaction.commit().ok());
  }
  EXPECT_EQ(seen(), "/ 9 40");
  in_run([&] {
    open_with_relations(Table::MBC);
    {
      const kmp27::dk71::WorkGroup writes;
      send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.CNSMBC = 'M1'");
    }
    EXPECT_EQ(seen(), "/ 9 40");
    send_sql(Table::MBC, "UPDATE MBC SET N_CHEQUE = '9' WHERE MBC.CNSMBC = 'M1'");
    EXPECT_EQ(seen(), "9/ 9 40") << "the group ended with its scope";
  });
}

// A failure names the statement that failed, as the caller wrote it, whether it failed as it ran
// or as its rows were read.
TEST_P(WorkGroup, AFailureCarriesItsStatement) {
  DbError error;
  const auto c = connect(db_->path(), {}, error);
  ASSERT_TRUE(c) << error.message;
  const std::string update = "UPDATE MBC SET NO_SUCH_COLUMN = 1 WHERE CNSMBC = 'M1'";
  const DbError failed = execute(*c, update);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.statement, update);
  EXPECT_FALSE(failed.code.empty());
  const std::string query = "SELECT CNSMBC FROM NO_SUCH_TABLE WHERE CNSMBC = ?";
  std::vector<std::vector<Value>> rows;
  const std::vector<Value> key{std::string("M1")};
  const DbError unread = query_rows(*c, query, key, rows);
  EXPECT_FALSE(unread.ok());
  EXPECT_EQ(unread.statement, query);
  EXPECT_TRUE(execute(*c, "UPDATE MBC SET ESTADO = '1'").statement.empty()) << "nothing failed";
}

}  // namespace
