/*
 * Exercises the taking of a check number for the movement in the MBC buffer against a real
 * database on both backends. Each test fills BCT with the account's counter, MBC with movements
 * and sometimes RCH with register rows, then takes numbers in a thread or process of its own. It
 * compares the outcome, the buffers and the error state there, and afterwards what the tables
 * hold. The later tests cover the row lock, a lock held by someone else, and several processes
 * drawing on one counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "../dk71/test_database.h"
#include "check_register/check_number.h"
#include "dk71/dictionary.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::numbers_up_to;
using kmp27::test::printed_lines;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;

class CheckNumberTaking : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, CheckNumberTaking, kmp27::test::kBothBackends, kmp27::test::backend_name);

// Has to run in the thread or process that takes the number, before take_for touches the MBC
// buffer.
void open_tables() {
  open_with_relations(Table::MBC);
  make_available(Table::BCT, 2);
}

// Fetches the movement into this thread's MBC buffer and takes its check number.
CheckNumber take_for(const std::string& key) {
  // The buffer is cleared first so that nothing of an earlier movement stays beside the new key.
  // The text "not fetched" tells a failed fetch apart from a failure of the taking itself.
  clear(Table::MBC);
  MBC().CNSMBC = key;
  if (try_fetch(Table::MBC, Key::MBCLLAVE0) != 0) return {CheckNumberOutcome::Failed, "not fetched"};
  return take_and_record_check_number();
}

TEST_P(CheckNumberTaking, OutcomesAndWhatTheDatabaseHoldsAfterwards) {
  const struct {
    const char* name;
    const char* recorded;  // MBC.N_CHEQUE before
    bool account_exists;
    // CONSECUTIVO before the taking, which is the number to hand out next: 1001 gives check 1001
    // and leaves 1002.
    std::int64_t counter;
    CheckNumberOutcome outcome;
    const char* number;  // the result, and MBC:N_CHEQUE after
    const char* stored;  // MBC.N_CHEQUE after
    std::int64_t counter_after;
    int error_code;
  } cases[] = {
      {"taken", "", true, 1001, CheckNumberOutcome::Taken, "1001", "1001", 1002, 0},
      {"blank counts as none", "   ", true, 1, CheckNumberOutcome::Taken, "1", "1", 2, 0},
      {"a counter of 0 is no check number", "", true, 0, CheckNumberOutcome::Failed, "", "", 0,
       kInvalidValue},
      {"a negative counter is no check number", "", true, -5, CheckNumberOutcome::Failed, "", "", -5,
       kInvalidValue},
      {"carried", "000457", true, 1001, CheckNumberOutcome::Carried, "000457", "000457", 1001, 0},
      {"no account", "", false, 1001, CheckNumberOutcome::NoAccount, "", "", 1001, kRecordNotFound},
      {"counter at the largest LONG", "", true, INT32_MAX, CheckNumberOutcome::Failed, "", "", INT32_MAX,
       kFileSystemError},
      {"largest LONG minus one", "", true, INT32_MAX - 1, CheckNumberOutcome::Taken, "2147483646",
       "2147483646", INT32_MAX, 0},
  };
  // The last two cases mark the upper limit. From 2147483646 a number can still be taken, because
  // the counter then moves to 2147483647, which fits a LONG; from 2147483647 the next value would
  // not fit, so no number is handed out and the counter stays.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db(backend());
    // A missing account is arranged by storing 110-9 while the movement still names 110-1. The
    // second account, OTRA at 50, is there to show that the counter of another account does not
    // move.
    db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', ?, ?), ('0001', 'CTE', 'OTRA', 50)",
            {std::string(c.account_exists ? "110-1" : "110-9"), c.counter});
    db.exec(
        "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE) VALUES ('M1', '0001', 'CTE', "
        "'110-1', ?)",
        {std::string(c.recorded)});
    std::thread([&] {
      open_tables();
      // A marker in the BCT buffer: it must give way to the account's row when a number is taken,
      // and survive each other outcome.
      BCT().CUENTA = "before";
      const CheckNumber taken = take_for("M1");
      EXPECT_EQ(taken.outcome, c.outcome);
      EXPECT_EQ(taken.number, c.number);
      EXPECT_EQ(error_state().error_code, c.error_code) << error_state().error_text;
      // The error text must be filled exactly when there is an error code, so neither comes
      // without the other.
      EXPECT_EQ(error_state().error_text.empty(), c.error_code == 0) << error_state().error_text;
      if (c.outcome == CheckNumberOutcome::Taken || c.outcome == CheckNumberOutcome::Carried) {
        EXPECT_EQ(MBC().N_CHEQUE, c.number);
      } else {
        // Without a number the buffer keeps what was fetched, so a later write of the movement
        // cannot store a number that was not given.
        EXPECT_EQ(MBC().N_CHEQUE, c.recorded);
      }
      if (c.outcome == CheckNumberOutcome::Taken) {
        EXPECT_EQ(BCT().CUENTA, "110-1");
        EXPECT_EQ(BCT().CONSECUTIVO, c.counter_after);
      } else {
        EXPECT_EQ(BCT().CUENTA, "before");
      }
    }).join();
    const std::string account = c.account_exists ? "110-1" : "110-9";
    // Read from the database after the thread has ended, so these show what was stored and not
    // merely what the buffers held.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = ?", {account}), Value{c.counter_after});
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = 'OTRA'"), Value{std::int64_t{50}});
    EXPECT_EQ(db.value("SELECT TRIM(N_CHEQUE) FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string(c.stored)});
  }
}

// Numbers the register holds already (taken over from movements numbered before it, or skipped as
// blank stock) at and past the counter are passed over; nothing of the attempts on them remains.
TEST_P(CheckNumberTaking, PassesOverNumbersTheRegisterHoldsAlready) {
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1001)");
  db.exec("INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO) VALUES ('M1', '0001', 'CTE', '110-1')");
  db.exec(
      "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE) VALUES ('OLD', '0001', 'CTE', "
      "'110-1', '1001')");
  db.exec(
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, HEREDADO) VALUES "
      "('0001', 'CTE', '110-1', 1001, 'IM', 'OLD', '1'), ('0001', 'CTE', '110-1', 1002, 'SU', '', '')");
  // Kept whole, all columns, to compare with the same two rows after the taking.
  const Rows held = db.rows("SELECT * FROM RCH ORDER BY NUMERO");
  std::thread([&] {
    open_tables();
    // The counter offers 1001, held for OLD, then 1002, skipped as unused, then 1003, which is
    // free; the counter must end one past the number taken, at 1004.
    const CheckNumber taken = take_for("M1");
    EXPECT_EQ(taken.outcome, CheckNumberOutcome::Taken) << error_state().error_text;
    EXPECT_EQ(taken.number, "1003");
    EXPECT_EQ(BCT().CONSECUTIVO, 1004);
  }).join();
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{1004}});
  EXPECT_EQ(db.rows("SELECT CNSMBC, TRIM(N_CHEQUE) FROM MBC ORDER BY CNSMBC"),
            (Rows{{std::string("M1"), std::string("1003")}, {std::string("OLD"), std::string("1001")}}));
  const Rows after = db.rows("SELECT * FROM RCH ORDER BY NUMERO");
  // Three rows means that the attempts on 1001 and 1002 left none behind. The ASSERT also guards
  // the begin() + 2 below.
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(std::vector(after.begin(), after.begin() + 2), held);
  EXPECT_EQ(db.rows("SELECT NUMERO, ESTADO, CNSMBC FROM RCH WHERE NUMERO = 1003"),
            (Rows{{std::int64_t{1003}, std::string("TO"), std::string("M1")}}));
}

// A number the movement holds already enters the register as taken, in the movement's
// transaction, unless the register holds it; then nothing is written and the outcome says why.
TEST_P(CheckNumberTaking, CarriedNumbersGoThroughTheRegister) {
  const struct {
    const char* name;
    const char* recorded;    // MBC.N_CHEQUE of M1
    const char* held_state;  // the register's row of number 457, if any
    const char* held_by;     // its movement
    CheckNumberOutcome outcome;
    // The movement that holds the number; it stays empty when the row has none, as for a skipped
    // number, and when the number is held for M1 itself.
    const char* holder;
    // Filled just for HeldAlready, where the caller needs to know how far this movement's own
    // check got.
    std::optional<CheckState> state;
    Rows rows;  // RCH NUMERO, ESTADO, CNSMBC, HEREDADO after
  } cases[] = {
      {"unknown to the register",
       "000457",
       nullptr,
       nullptr,
       CheckNumberOutcome::Carried,
       "",
       {},
       Rows{{std::int64_t{457}, std::string("TO"), std::string("M1"), std::string("1")}}},
      {"held for another movement",
       "457",
       "IM",
       "M2",
       CheckNumberOutcome::HeldElsewhere,
       "M2",
       {},
       Rows{{std::int64_t{457}, std::string("IM"), std::string("M2"), std::string("")}}},
      {"skipped on purpose",
       "457",
       "SU",
       "",
       CheckNumberOutcome::HeldElsewhere,
       "",
       {},
       Rows{{std::int64_t{457}, std::string("SU"), std::string(""), std::string("")}}},
      {"printed for this movement", "457", "IM", "M1", CheckNumberOutcome::HeldAlready, "",
       CheckState::Printed, Rows{{std::int64_t{457}, std::string("IM"), std::string("M1"), std::string("")}}},
      {"spoiled for this movement", "457", "DA", "M1", CheckNumberOutcome::HeldAlready, "",
       CheckState::Spoiled, Rows{{std::int64_t{457}, std::string("DA"), std::string("M1"), std::string("")}}},
      {"no check number", "CH-457", nullptr, nullptr, CheckNumberOutcome::NotACheckNumber, "", {}, Rows{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db(backend());
    db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1001)");
    db.exec(
        "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE) VALUES ('M1', '0001', 'CTE', "
        "'110-1', ?)",
        {std::string(c.recorded)});
    // A null state means that the register has no row for 457. The movement may write the number
    // as 000457: the register stores 457, and MBC keeps the zeros.
    if (c.held_state != nullptr)
      db.exec(
          "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) VALUES ('0001', 'CTE', "
          "'110-1', 457, ?, ?)",
          {std::string(c.held_state), std::string(c.held_by)});
    std::thread([&] {
      open_tables();
      const CheckNumber taken = take_for("M1");
      EXPECT_EQ(taken.outcome, c.outcome);
      // The recorded text comes back unchanged in each case, even for CH-457, which is not a
      // number.
      EXPECT_EQ(taken.number, c.recorded);
      EXPECT_EQ(taken.holder, c.holder);
      EXPECT_EQ(taken.state, c.state);
      // A number held elsewhere or unreadable is an outcome for the caller to act on and not a
      // database error, so the error state stays clear.
      EXPECT_EQ(error_state().error_code, 0) << error_state().error_text;
    }).join();
    EXPECT_EQ(db.rows("SELECT NUMERO, ESTADO, CNSMBC, HEREDADO FROM RCH ORDER BY NUMERO"), c.rows);
    // The counter stays at 1001, since a number that came with the movement is not drawn from it.
    EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{1001}});
    EXPECT_EQ(db.value("SELECT TRIM(N_CHEQUE) FROM MBC WHERE CNSMBC = 'M1'"), Value{std::string(c.recorded)});
  }
}

// PostgreSQL locks rows: the account's row is locked, until the movement's transaction ends, only
// by a taking that numbers the movement; one that finds a number recorded leaves it to other runs.
class AccountRowLock : public CheckNumberTaking {};
// Instantiated for PostgreSQL alone, because the probe below uses FOR UPDATE NOWAIT, which SQLite
// does not have.
INSTANTIATE_TEST_SUITE_P(Backends, AccountRowLock, ::testing::Values(kmp27::test::Backend::PostgreSQL),
                         kmp27::test::backend_name);

TEST_P(AccountRowLock, IsTakenOnlyByATakingThatNumbers) {
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 10)");
  db.exec(
      "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE) VALUES ('M1', '0001', 'CTE', "
      "'110-1', '000457'), ('M2', '0001', 'CTE', '110-1', '')");
  // Tries the account's row from a second connection. NOWAIT makes PostgreSQL answer at once with
  // 55P03 when the row is locked, where a plain FOR UPDATE would wait for a transaction that this
  // same test has yet to end. The probe must not keep the lock itself, or the taking of M2 would
  // wait for it.
  const auto account_locked = [&] {
    const DbError tried = execute(db.side(), "SELECT CONSECUTIVO FROM BCT FOR UPDATE NOWAIT");
    EXPECT_TRUE(tried.ok() || tried.code == "55P03") << tried.message;
    return !tried.ok();
  };
  std::thread([&] {
    open_tables();
    // One outer transaction spans both takings, so a lock taken by either would still be there
    // when it is probed.
    begin_work_group();
    EXPECT_EQ(take_for("M1").outcome, CheckNumberOutcome::Carried);
    EXPECT_FALSE(account_locked());
    EXPECT_EQ(take_for("M2").outcome, CheckNumberOutcome::Taken);
    EXPECT_TRUE(account_locked());
    // Ending the transaction is what frees the row: the taking of M2 does not release it by
    // itself.
    EXPECT_TRUE(rollback_work_group());
    EXPECT_FALSE(account_locked());
  }).join();
}

TEST_P(CheckNumberTaking, FailsWithoutTakingANumberWhileAnotherRunHoldsTheLock) {
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 10)");
  db.exec("INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO) VALUES ('M1', '0001', 'CTE', '110-1')");
  std::thread([&] {
    open_tables();
    clear(Table::MBC);
    MBC().CNSMBC = "M1";
    // The movement is fetched before the lock is held, so that the taking is the one step that
    // meets it.
    ASSERT_EQ(try_fetch(Table::MBC, Key::MBCLLAVE0), 0);
    db.hold_write_lock();
    // The short limit keeps the test quick; the longer one is set again before the second attempt,
    // which then runs under it.
    set_lock_timeout(std::chrono::milliseconds(100));
    const CheckNumber taken = take_and_record_check_number();
    set_lock_timeout(std::chrono::seconds(30));
    db.release_write_lock();
    EXPECT_EQ(taken.outcome, CheckNumberOutcome::Failed);
    EXPECT_EQ(error_state().error_code, kFileSystemError);
    EXPECT_NE(error_state().error_text.find("espera"), std::string::npos) << error_state().error_text;
    EXPECT_EQ(MBC().N_CHEQUE, "");
    // The failed attempt used up nothing: the counter still stood at 10.
    EXPECT_EQ(take_and_record_check_number().number, "10");  // the lock gone, the same number
  }).join();
}

TEST_P(CheckNumberTaking, RunsInSeveralProcessesOnOneAccountTakeEveryNumberOnce) {
  constexpr int kProcesses = 4;
  constexpr int kEach = 50;
  TestDatabase db(backend());
  db.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1)");
  for (int p = 0; p < kProcesses; ++p)
    for (int m = 0; m < kEach; ++m)
      db.exec("INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO) VALUES (?, '0001', 'CTE', '110-1')",
              {"P" + std::to_string(p) + "-" + std::to_string(m)});

  // Each process opens the tables for itself and returns its numbers one to a line.
  const std::vector<std::string> outputs = db.run_in_processes(kProcesses, [&](int p) {
    open_tables();
    std::string out;
    for (int m = 0; m < kEach; ++m) {
      const CheckNumber taken = take_for("P" + std::to_string(p) + "-" + std::to_string(m));
      // A failed taking prints a word in place of a number, so it breaks the comparison with the
      // list 1 to 200 below.
      out += (taken.outcome == CheckNumberOutcome::Taken ? taken.number : "failed") + "\n";
    }
    return out;
  });

  // Four processes with 50 movements each must give 1 to 200 with no gap or repeat, leave the
  // counter at 201 and put 200 different numbers in MBC.
  EXPECT_EQ(printed_lines(outputs), numbers_up_to(kProcesses * kEach));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{kProcesses * kEach + 1}});
  EXPECT_EQ(db.value("SELECT COUNT(DISTINCT N_CHEQUE) FROM MBC WHERE N_CHEQUE <> ''"),
            Value{std::int64_t{kProcesses * kEach}});
}

}  // namespace
