/*
 * Checks that FNSQLFMT turns a value into one quoted SQL literal, first by comparing its exact
 * text, then by running statements built with it on each test backend. One database test selects
 * each awkward value and reads it back; the other uses the same values as row keys in an UPDATE
 * and compares the table before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "../dk71/test_database.h"
#include "dk71/dictionary.h"
#include "text/cp1252.h"
#include "trbz/trbz.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;
using kmp27::trbz::FNSQLFMT;

// Byte 0 is left out because FNSQLFMT cuts the value there, so it could not come back unchanged.
std::string every_byte() {
  std::string s;
  for (int b = 1; b <= 255; ++b) s += static_cast<char>(b);
  return s;
}

// Values that would end or change a badly made literal, and Windows-1252 letters.
const std::vector<std::string> kHostile = {"",
                                           "'",
                                           "''",
                                           "O'Brien",
                                           "\\",
                                           "\\'",
                                           "'; DROP TABLE MBC; --",
                                           "' OR '1'='1",
                                           "x'); DELETE FROM MBC; SELECT ('",
                                           "/*",
                                           "*/ --",
                                           "a;b",
                                           "\"MBC\".ESTADO",
                                           "MBC.ESTADO = '1', MBC.COMPANIA = '02'",
                                           "PE\xD1"
                                           "ALOSA & C\xCD"
                                           "A.",
                                           "\x80 \xF1",
                                           "line\r\nnext",
                                           every_byte()};

class FNSQLFMTOnBackend : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, FNSQLFMTOnBackend, kmp27::test::kBothBackends, kmp27::test::backend_name);

TEST(FNSQLFMT, QuotesTheValueAndDoublesEachQuote) {
  // Two quotes become six: each is doubled, giving four, and the literal adds one at each end. A
  // backslash passes through as it is and does not protect the quote after it, which is still
  // doubled.
  const struct {
    std::string value;
    std::string literal;
  } cases[] = {{"", "''"},
               {"1", "'1'"},
               {"O'Brien", "'O''Brien'"},
               {"''", "''''''"},
               {"a\\'b", "'a\\''b'"},
               {"/* -- ;", "'/* -- ;'"},
               {"\xF1\x80", "'\xF1\x80'"},
               {std::string("ab\0cd'", 6), "'ab'"}};  // cut at a NUL, as a CSTRING
  for (const auto& c : cases) EXPECT_EQ(FNSQLFMT(c.value), c.literal) << c.value;
}

TEST_P(FNSQLFMTOnBackend, ASelectedLiteralGivesTheValueBackUnchanged) {
  TestDatabase db(backend());
  // A failed ASSERT returns from the lambda only, so the thread still ends normally and is joined.
  std::thread([] {
    make_available(Table::FPF, 2);
    for (const std::string& value : kHostile) {
      // The alias TIPO makes the selected value arrive in the TIPO field of FPF.
      send_sql(Table::FPF, "SELECT " + FNSQLFMT(value) + " AS TIPO");
      ASSERT_EQ(error_state().error_text, "") << value;
      ASSERT_EQ(next_row(Table::FPF), 0) << value;
      EXPECT_EQ(FPF().TIPO, value);
      // A second fetch must find nothing, so the literal gave exactly one row.
      EXPECT_NE(next_row(Table::FPF), 0) << value;
    }
  }).join();
}

TEST_P(FNSQLFMTOnBackend, TheStatusUpdateBuiltWithItTouchesOnlyItsRow) {
  TestDatabase db(backend());
  // The keys go in as bound parameters, not through FNSQLFMT, so a badly made literal cannot match
  // a row stored with the same mistake.
  for (const std::string& key : kHostile)
    db.exec("INSERT INTO MBC (CNSMBC, COMPANIA) VALUES (?, '01')", {kmp27::text::utf8_from_1252(key)});
  const Rows untouched = db.rows("SELECT CNSMBC, COMPANIA, ESTADO FROM MBC ORDER BY CNSMBC");

  std::thread([&] {
    open_with_relations(Table::MBC);
    for (const std::string& key : kHostile) {
      // The INSERT leaves N_CHEQUE out, so this matches only if the column's default equals the
      // empty text.
      send_sql(Table::MBC, "UPDATE MBC SET MBC.ESTADO = " + FNSQLFMT("1") +
                               " WHERE MBC.COMPANIA = " + FNSQLFMT("01") + " AND " +
                               "MBC.N_CHEQUE = " + FNSQLFMT("") + " AND " + " MBC.CNSMBC = " + FNSQLFMT(key));
      ASSERT_EQ(error_state().error_text, "") << key;
      const Rows marked = db.rows("SELECT CNSMBC FROM MBC WHERE ESTADO = '1'");
      // A literal that widened the condition would mark more rows, and one that changed the key
      // would mark none.
      EXPECT_EQ(marked, (Rows{{kmp27::text::utf8_from_1252(key)}})) << key;
      // Clears the mark so that the next key starts with no marked row.
      db.exec("UPDATE MBC SET ESTADO = ''");
    }
  }).join();
  // Also catches deleted rows and a changed COMPANIA, which the check on marked rows would miss.
  EXPECT_EQ(db.rows("SELECT CNSMBC, COMPANIA, ESTADO FROM MBC ORDER BY CNSMBC"), untouched);
}

}  // namespace
