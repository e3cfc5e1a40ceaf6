/*
 * Checks how a movement's date and amount become the fields of a check: date parts, the framed
 * figure, and the words over one or two lines. The first test sets the shared MBC buffer directly
 * and runs the whole fill, without a database. The others call the word splitting and the figure
 * framing on their own.
 */
#include "voucher/check_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "clock/day_clock.h"
#include "dk71/dictionary.h"

namespace {

using namespace kmp27;

// The fill writes through loc, so the records must be allocated before it runs.
voucher::Preparation fresh_state() {
  voucher::Preparation state;
  state.loc = std::make_unique<voucher::WorkingRecord>();
  state.counters = std::make_unique<voucher::LoopCounters>();
  return state;
}

TEST(CheckFields, DatePartsFigureAndWords) {
  struct Case {
    int year, month, day;
    double amount;
    const char *anopag, *mespag, *diapag, *vlrnet, *linmnt1, *linmnt2;
  };
  // The long amount shows the split: the words up to "CINCUENTA Y" take 60 characters, and CUATRO
  // would end at 67, past the 65 of a line.
  const Case cases[] = {
      {2024, 3, 1, 12.5, "2024", "3 ", "1 ", "****** 12.50******", "DOCE PESOS CON 50/100 M/CTE", ""},
      {2026, 12, 22, 0, "2026", "12", "22", "****** 0.00*******", "CERO PESOS M/CTE", ""},
      {2025, 7, 9, 987654321.99, "2025", "7 ", "9 ", "* 987,654,321.99**",
       "NOVECIENTOS OCHENTA Y SIETE MILLONES SEISCIENTOS CINCUENTA Y",
       "CUATRO MIL TRESCIENTOS VEINTI\xDAN PESOS CON 99/100 M/CTE"},
      {0, 0, 0, -12.5, "    ", "  ", "  ", "*****- 12.50******", "MENOS DOCE PESOS CON 50/100 M/CTE", ""},
  };
  for (const Case& c : cases) {
    voucher::Preparation state = fresh_state();
    dk71::MBCRecord& mbc = dk71::MBC();
    // Day 0 means no date, for which the parts are expected as blanks of full width.
    mbc.FECHA.day = c.year == 0 ? 0 : dates::day_number(c.year, c.month, c.day);
    mbc.VALOR = c.amount;
    voucher::fill_check_fields(state);
    EXPECT_EQ(state.check.RPT.ANOPAG.view(), c.anopag);
    EXPECT_EQ(state.check.RPT.MESPAG.view(), c.mespag);
    EXPECT_EQ(state.check.RPT.DIAPAG.view(), c.diapag);
    EXPECT_EQ(state.check.VLRNET.view(), c.vlrnet) << c.amount;
    EXPECT_EQ(state.loc->VALOR, c.amount);
    EXPECT_EQ(state.check.LINMNT1.trimmed(), c.linmnt1);
    EXPECT_EQ(state.check.LINMNT2.trimmed(), c.linmnt2);
  }
}

TEST(CheckFields, WordsSplitAtTheLastBlankWithinTheLine) {
  struct Case {
    std::string words;
    std::size_t cut;
  };
  // The cut counts the blank itself: 60 letters and a blank give 61. Without a blank to use, the
  // cut falls at 65, inside the word.
  const Case cases[] = {
      {std::string(65, 'A'), 65},               // fits one line
      {std::string(60, 'A') + " BBBB CC", 61},  // the blank at 66 is past the line
      {std::string(61, 'A') + " " + std::string(10, 'B'), 62},
      {std::string(64, 'A') + " B", 65},  // a blank at 65 itself
      {std::string(80, 'A'), 65},         // no blank among the first 65
  };
  for (const Case& c : cases) EXPECT_EQ(voucher::words_cut_position(c.words), c.cut) << c.words;
}

TEST(CheckFields, FigureNeverHoldsTheCurrencySignAndOneBlank) {
  for (double amount : {0.0, 0.01, 1.0, 999.99, 1234.5, 1e6, 999999999.99, -5.0}) {
    const std::string figure = voucher::framed_figure(amount);
    EXPECT_EQ(figure.size(), 18u);
    EXPECT_EQ(figure.find('$'), std::string::npos) << figure;
    EXPECT_EQ(std::count(figure.begin(), figure.end(), ' '), 1) << figure;
  }
  // An amount the picture cannot hold is never printed cut.
  EXPECT_EQ(voucher::framed_figure(1e9), "*" + std::string(16, '#') + "*");
}

}  // namespace
