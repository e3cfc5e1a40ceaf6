/*
 * Checks how a movement gets its check number from the counter in BCT and its voucher number from
 * the one in GCSS, and how both reach the tables. A test stores a movement, fetches it into the
 * MBC buffer and calls the numbering routines, then compares the working record, the buffer, the
 * database and the journal. The check number is taken before update_status, whose WHERE clause
 * includes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "dk71/globals.h"
#include "voucher/check_number.h"
#include "voucher/voucher_numbering.h"
#include "voucher_fixture.h"

namespace {

using kmp27::dk71::Value;
using namespace kmp27;

class Numbering : public test::VoucherTest {
 protected:
  void SetUp() override {
    VoucherTest::SetUp();
    // Bank, CTE and account match the values movement() stores, which ties the movement to this
    // counter.
    db_.exec("INSERT INTO BCT VALUES ('0001', 'CTE', '110-1', 1001)");
    db_.exec("INSERT INTO GCSS VALUES ('PCIG', 457)");
    // The status update filters COMPANIA by this global, so it must equal the '01' stored by
    // movement(). It is set for each test because one of them changes it.
    dk71::GLO().CIAUSR = "01";
  }
  // An empty cheque or cbte means the movement has no number yet and one may be drawn.
  void movement(const std::string& key, const std::string& cheque, const std::string& cbte) {
    db_.exec(
        "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, N_CHEQUE, N_CBTE, COMPANIA) "
        "VALUES (?, '0001', 'CTE', '110-1', ?, ?, '01')",
        {key, cheque, cbte});
    // Two lines, so that a test can tell whether the document number reached both.
    db_.exec("INSERT INTO MBCD (CNSMBC, ITEM, CUENTA) VALUES (?, 1, '1105'), (?, 2, '2205')", {key, key});
  }
  Value column(const std::string& sql, const std::string& key) { return db_.value(sql, {key}); }
};

TEST_F(Numbering, CheckNumberTakenRecordedAndUsedByTheStatusUpdate) {
  movement("CE-1", "", "");
  fetch_movement("CE-1");
  voucher::take_check_number(state_);
  EXPECT_EQ(state_.loc->N_CHEQUE, "1001");
  EXPECT_EQ(dk71::MBC().N_CHEQUE, "1001");
  // The counter holds the next number to give out: 1001 was taken, so 1002 remains.
  EXPECT_EQ(db_.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{1002}});

  voucher::update_status(state_);
  voucher::number_voucher(state_);
  EXPECT_EQ(state_.loc->DOCUMENTO, "457");
  const std::vector<std::string> sql = events("sql");
  // One statement comes from update_status and two from number_voucher. Taking the check number
  // changes BCT and MBC too, but adds no sql event.
  ASSERT_EQ(sql.size(), 3u);
  EXPECT_NE(sql[0].find("\"statement\":\"UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.COMPANIA = '01' AND "
                        "MBC.N_CHEQUE = '1001' AND  MBC.CNSMBC = 'CE-1'\",\"error\":\"\""),
            std::string::npos)
      << sql[0];
  EXPECT_NE(sql[1].find("UPDATE MBCD SET MBCD.DOCUMENTO = '457' WHERE MBCD.CNSMBC = 'CE-1'"),
            std::string::npos);
  EXPECT_NE(sql[2].find("UPDATE MBC SET N_CBTE = '457' WHERE MBC.CNSMBC = 'CE-1'"), std::string::npos);
  EXPECT_EQ(column("SELECT ESTADO || '/' || N_CHEQUE || '/' || N_CBTE FROM MBC WHERE CNSMBC = ?", "CE-1"),
            Value{std::string("1/1001/457")});
  EXPECT_EQ(column("SELECT COUNT(*) FROM MBCD WHERE DOCUMENTO = '457' AND CNSMBC = ?", "CE-1"),
            Value{std::int64_t{2}});
  EXPECT_EQ(dk71::MBC().N_CBTE, "");  // the buffer keeps what was read
}

TEST_F(Numbering, ExistingNumbersAreKeptAndNothingIsDrawn) {
  movement("CE-2", "777", "000123");
  fetch_movement("CE-2");
  // Differs from the stored 777 on purpose, to show that take_check_number leaves the working
  // record alone when the movement already has a number.
  state_.loc->N_CHEQUE = "999";
  voucher::take_check_number(state_);
  voucher::number_voucher(state_);
  EXPECT_EQ(state_.loc->N_CHEQUE, "999");  // kept from an earlier movement
  // The number is carried as text, so its leading zeros survive.
  EXPECT_EQ(state_.loc->DOCUMENTO, "000123");
  EXPECT_TRUE(events("sql").empty());
  EXPECT_EQ(db_.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{1001}});
  EXPECT_EQ(db_.value("SELECT CONSECUTIVO FROM GCSS"), Value{std::int64_t{457}});
}

TEST_F(Numbering, QuotesInValuesStayInsideTheirLiterals) {
  movement("CE'3", "", "");
  dk71::GLO().CIAUSR = "0'1";
  // The row must hold the same company as the global, or the update would match nothing and ESTADO
  // would not change.
  db_.exec("UPDATE MBC SET COMPANIA = '0''1'");
  fetch_movement("CE'3");
  voucher::update_status(state_);
  // No check number was taken here, so the filter compares with an empty one, which is what the
  // row holds.
  EXPECT_NE(events("sql")[0].find("MBC.COMPANIA = '0''1' AND MBC.N_CHEQUE = '' AND  MBC.CNSMBC = 'CE''3'"),
            std::string::npos);
  EXPECT_EQ(column("SELECT ESTADO FROM MBC WHERE CNSMBC = ?", "CE'3"), Value{std::string("1")});
}

TEST_F(Numbering, AnEmptySeriesRefusesTheMovementWithAMessage) {
  db_.exec("DELETE FROM GCSS");
  movement("CE-4", "", "");
  fetch_movement("CE-4");
  EXPECT_FALSE(voucher::number_voucher(state_));
  const std::vector<std::string> messages = events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(
      messages[0].find("\"text\":\"Revise Consecutivos para Prefijo PCIG\",\"caption\":\" Revise GCSP\""),
      std::string::npos)
      << messages[0];
  EXPECT_TRUE(events("sql").empty()) << "no number made up in its place";
  EXPECT_EQ(column("SELECT N_CBTE FROM MBC WHERE CNSMBC = ?", "CE-4"), Value{std::string()});
  // The prefix is left in the global even though no number was drawn.
  EXPECT_EQ(dk71::GLO().PREFIJOCNS, "PCIG");
}

TEST_F(Numbering, FailedStatementsRaiseStopMessagesAndTheRunGoesOn) {
  movement("CE-5", "", "");
  fetch_movement("CE-5");
  // Only the update of the lines can fail; MBC is still there for the statement that follows it.
  db_.exec("DROP TABLE MBCD");
  voucher::number_voucher(state_);
  const std::vector<std::string> stops = events("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("\"text\":\"ERROR AL ACTUALIZAR MBCD no such table: MBCD  90\""), std::string::npos)
      << stops[0];
  // The header gets its number although the lines could not be updated: the stop is answered with
  // continue, and the first failure does not prevent the second update.
  EXPECT_EQ(column("SELECT N_CBTE FROM MBC WHERE CNSMBC = ?", "CE-5"), Value{std::string("457")});
}

TEST_F(Numbering, AFailedCheckNumberRaisesAStopAndLeavesTheCounter) {
  movement("CE-6", "", "");
  // The largest signed 32-bit value. Giving it out would move the counter to 2147483648, so the
  // draw is refused and the counter stays as it was.
  db_.exec("UPDATE BCT SET CONSECUTIVO = 2147483647");
  fetch_movement("CE-6");
  voucher::take_check_number(state_);
  const std::vector<std::string> stops = events("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("\"text\":\"ERROR AL ACTUALIZAR BCT El consecutivo de la cuenta 110-1 llegó a su "
                          "máximo (2147483647)  90\""),
            std::string::npos)
      << stops[0];
  EXPECT_TRUE(dk71::MBC().N_CHEQUE.blank());
  EXPECT_EQ(db_.value("SELECT CONSECUTIVO FROM BCT"), Value{std::int64_t{2147483647}});
}

TEST_F(Numbering, NoAccountTakesNothingSilently) {
  movement("CE-7", "", "");
  // With no matching account there is no counter to draw from. Unlike an exhausted counter, which
  // raises a stop, this case reports nothing and leaves the check number blank.
  db_.exec("DELETE FROM BCT");
  fetch_movement("CE-7");
  voucher::take_check_number(state_);
  EXPECT_TRUE(events("stop").empty());
  EXPECT_TRUE(events("message").empty());
  EXPECT_TRUE(dk71::MBC().N_CHEQUE.blank());
}

}  // namespace
