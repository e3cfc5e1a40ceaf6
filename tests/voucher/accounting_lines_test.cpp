/*
 * Runs the accounting-lines step of a voucher against a real SQLite database. Each test stores a
 * header in MBC and lines in MBCD, fetches the header into its buffer, then calls
 * fill_accounting_lines and reads the result from state_.loc. The fetch has to come first, because
 * the line query selects by the fetched movement's key. Journal events show the SQL sent and the
 * stops raised.
 */
#include "voucher/accounting_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "voucher_fixture.h"

namespace {

using namespace kmp27;

class AccountingLines : public test::VoucherTest {
 protected:
  // A movement with `count` lines, stored in reverse item order, each on account 11050n.
  void movement(const std::string& key, int count) {
    db_.exec("INSERT INTO MBC (CNSMBC) VALUES (?)", {key});
    // Items go in from last to first, so ascending lines in the result can only come from the
    // query's ORDER BY. Item 3 gets account 11053 and value 30.
    for (int item = count; item >= 1; --item)
      db_.exec("INSERT INTO MBCD (CNSMBC, ITEM, CUENTA, VALOR, TIPO, CCOSTO) VALUES (?, ?, ?, ?, 'D', 'CC')",
               {key, std::int64_t{item}, "1105" + std::to_string(item), double(item) * 10});
  }
};

TEST_F(AccountingLines, UpTo24LinesInItemOrderTheRestCountedAndNothingLeftFromTheMovementBefore) {
  db_.exec("INSERT INTO CPB VALUES ('11051', 'Caja general')");
  struct Case {
    int stored;
    int shown;
    // The counter stops one row past the grid: with 30 stored it reads 25, so the 6 lines left
    // over cannot be derived from it (25 - 24 gives 1).
    int rows_read;
    const char* mark;  // Windows-1252
  };
  // Order matters: the full grid of 30 comes first, so the empty movement after it would expose
  // leftovers. One extra line needs the singular mark, 25 - 24 = 1.
  const Case cases[] = {{30, 24, 25, "\x85 6 L\xCDNEAS M\xC1S EN EL ANEXO"},
                        {0, 0, 0, ""},
                        {24, 24, 24, ""},
                        {25, 24, 25, "\x85 1 L\xCDNEA M\xC1S EN EL ANEXO"},
                        {3, 3, 3, ""}};
  for (const Case& c : cases) {
    const std::string key = "CE-" + std::to_string(c.stored);
    movement(key, c.stored);
    fetch_movement(key);
    // All cases share one state_, so the previous movement's fields are cleared before each fill.
    voucher::clear_movement_fields(*state_.loc, state_.check);
    voucher::fill_accounting_lines(state_);
    EXPECT_EQ(state_.counters->at(static_cast<std::size_t>(voucher::Counter::RowCount)), c.rows_read);
    EXPECT_EQ(state_.loc->ANEXO, c.mark) << key;
    EXPECT_EQ(state_.lines_beyond_grid, c.stored - c.shown) << key;
    for (int n = 1; n <= 24; ++n) {
      const voucher::WorkingRecord& loc = *state_.loc;
      const auto i = static_cast<std::size_t>(n);
      if (n <= c.shown) {
        EXPECT_EQ(loc.CUENTA[i], "1105" + std::to_string(n)) << key << " line " << n;
        EXPECT_EQ(loc.VR_CUENTA[i], n * 10.0);
        EXPECT_EQ(loc.TIPO[i], "D");
        EXPECT_EQ(loc.CCOSTO[i], "CC");
        EXPECT_EQ(loc.DCS_FCT[i], n == 1 ? "Caja general" : "");  // accounts missing from the chart
      } else {
        EXPECT_TRUE(loc.CUENTA[i].blank() && loc.TIPO[i].blank() && loc.DCS_FCT[i].blank()) << key << n;
        EXPECT_EQ(loc.VR_CUENTA[i], 0);
      }
    }
  }
  const std::vector<std::string> sql = events("sql");
  ASSERT_FALSE(sql.empty());
  EXPECT_NE(sql[0].find("\"statement\":\"SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'CE-30' ORDER BY "
                        "MBCD.CNSMBC,MBCD.ITEM\""),
            std::string::npos)
      << sql[0];
}

TEST_F(AccountingLines, LongTextsAreCutToTheirFields) {
  db_.exec("INSERT INTO MBC (CNSMBC) VALUES ('K''1')");
  db_.exec(
      "INSERT INTO MBCD (CNSMBC, ITEM, CUENTA, VALOR, TIPO, CCOSTO) VALUES "
      "('K''1', 1, '12345678901234567890', 5, 'DEB', '123456789012345678')");
  // The chart key has all 20 characters; a lookup by the account cut to 16 would find no name.
  db_.exec("INSERT INTO CPB VALUES ('12345678901234567890', ?)", {std::string(40, 'd')});
  fetch_movement("K'1");
  voucher::fill_accounting_lines(state_);
  const voucher::WorkingRecord& loc = *state_.loc;
  EXPECT_EQ(loc.CUENTA[1].view(), "1234567890123456");
  EXPECT_EQ(loc.CCOSTO[1].view(), "1234567890123456");
  EXPECT_EQ(loc.TIPO[1].view(), "DE");
  EXPECT_EQ(loc.DCS_FCT[1].view(), std::string(29, 'd'));  // the lookup used all 20 characters
}

TEST_F(AccountingLines, ARefusedQueryRaisesItsCodeAndMessageAndLeavesTheLinesEmpty) {
  db_.exec("INSERT INTO MBC (CNSMBC) VALUES ('CE-1')");
  fetch_movement("CE-1");
  // Dropped after the fetch, so that only the line query fails.
  db_.exec("DROP TABLE MBCD");
  voucher::fill_accounting_lines(state_);
  const std::vector<std::string> stops = events("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("\"text\":\"90 no such table: MBCD (1)\""), std::string::npos) << stops[0];
  EXPECT_TRUE(state_.loc->CUENTA[1].blank());
}

}  // namespace
