/*
 * Checks how a movement's observations are split into numbered lines: each case puts a text in the
 * shared MBC buffer, runs the split and compares the break count and ten entries.
 */
#include "voucher/observation_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dk71/dictionary.h"

namespace {

using namespace kmp27;

TEST(ObservationLines, SplitAtCrLfIntoTenEntries) {
  struct Case {
    std::string text;
    int breaks;
    std::vector<std::string> lines;  // entries 1.. ; the rest must be empty
  };
  const std::string long_line(150, 'x');
  // Trailing blanks go and leading ones stay. The break count is not limited to ten: twelve lines
  // give 11 although two are dropped.
  const Case cases[] = {
      {"", 0, {}},
      {"SIN SALTOS   ", 0, {"SIN SALTOS"}},
      {"LINEA UNO\r\nLINEA DOS", 1, {"LINEA UNO", "LINEA DOS"}},
      {"UNO\r\n", 1, {"UNO", ""}},
      {"UNO\r\n\r\nTRES", 2, {"UNO", "", "TRES"}},
      {"  SANGRIA  \r\nB", 1, {"  SANGRIA", "B"}},
      {"A\rXB", 1, {"A", "B"}},   // the character after a lone CR is lost
      {"A\r\rB", 1, {"A", "B"}},  // CR CR counts once
      {long_line, 0, {std::string(99, 'x')}},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12",
       11,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},  // lines after the tenth are dropped
  };
  voucher::Preparation state;
  state.loc = std::make_unique<voucher::WorkingRecord>();
  state.counters = std::make_unique<voucher::LoopCounters>();
  for (const Case& c : cases) {
    // Stale text goes in before each case, so an entry that the split fails to clear is caught.
    for (auto& line : state.loc->OBSERVACIONES) line = "left from before";
    dk71::MBC().OBSERVACIONES = c.text;
    voucher::split_observations(state);
    EXPECT_EQ(state.loc->ENTERS, c.breaks) << c.text;
    for (std::size_t n = 1; n <= 10; ++n) {
      // Entries count from 1 and the expected lines from 0; entries beyond the expected lines must
      // be empty.
      const std::string expected = n <= c.lines.size() ? c.lines[n - 1] : "";
      EXPECT_EQ(state.loc->OBSERVACIONES[n].view(), expected) << c.text << " entry " << n;
    }
  }
}

}  // namespace
