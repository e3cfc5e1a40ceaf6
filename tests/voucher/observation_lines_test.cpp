#include "voucher/observation_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dk71/dictionary.h"

namespace {

using namespace kmp27;

struct Case {
  std::string text;
  int breaks;
  std::vector<std::string> lines;  // entries 1.. ; the rest must be empty
};

void check(const Case& c) {
  voucher::Preparation state;
  state.loc = std::make_unique<voucher::WorkingRecord>();
  state.counters = std::make_unique<voucher::LoopCounters>();
  for (auto& line : state.loc->OBSERVACIONES) line = "left from before";
  dk71::MBC().OBSERVACIONES = c.text;
  voucher::split_observations(state);
  EXPECT_EQ(state.loc->ENTERS, c.breaks) << c.text;
  for (std::size_t n = 1; n <= 10; ++n) {
    const std::string expected = n <= c.lines.size() ? c.lines[n - 1] : "";
    EXPECT_EQ(state.loc->OBSERVACIONES[n].view(), expected) << c.text << " entry " << n;
  }
}

TEST(ObservationLines, SplitAtCrLfIntoTenEntries) {
  const std::string long_line(150, 'x');
  const Case cases[] = {
      {"", 0, {}},
      {"SIN SALTOS   ", 0, {"SIN SALTOS"}},
      {"LINEA UNO\r\nLINEA DOS", 1, {"LINEA UNO", "LINEA DOS"}},
      {"UNO\r\n", 1, {"UNO", ""}},
      {"UNO\r\n\r\nTRES", 2, {"UNO", "", "TRES"}},
      {"  SANGRIA  \r\nB", 1, {"  SANGRIA", "B"}},
      {"A\rXB", 1, {"A", "B"}},                // the character after a lone CR is lost
      {"A\r\rB", 1, {"A", "B"}},               // CR CR counts once
      {long_line, 0, {std::string(99, 'x')}},  // no blank to break at: cut at the entry
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12",
       11,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},  // lines after the tenth are dropped
  };
  for (const Case& c : cases) check(c);
}

// A line longer than its entry breaks after its last whole word that fits, never inside a word:
// still one entry per line, the rest of the line dropped as before.
TEST(ObservationLines, ALongLineBreaksAtABlank) {
  // 95 characters, then " firmado": cut at the 99th, the line would end "2024-0045 fir".
  const std::string head =
      "Pago segun acta de entrega parcial y recibo a satisfaccion del contrato de obra civil 2024-0045";
  ASSERT_EQ(head.size(), 95u);
  const std::string tail = " firmado por el interventor";
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {head + "     " + tail, {head}},                        // the blanks before the word go too
      {head + tail, {head}},                                  // the word that crosses the 99th goes whole
      {head + tail + "\r\nSEGUNDA", {head, "SEGUNDA"}},       // the next line keeps its place
      {std::string(99, 'y') + " Z", {std::string(99, 'y')}},  // a blank right after the 99th: all 99 fit
      {"  " + std::string(120, 'w'), {"  " + std::string(97, 'w')}},  // only leading blanks: cut at 99
      {std::string(98, 'a') + " bc", {std::string(98, 'a')}},
  };
  for (const Case& c : cases) {
    const int breaks = static_cast<int>(c.lines.size()) - 1;
    check({c.text, breaks, c.lines});
  }
}

}  // namespace
