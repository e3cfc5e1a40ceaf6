// An account's register lines: the counter's range with its gaps as ranges, and the numbers that
// came with their movements, inside or outside that range, each alone with no gap around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_register/register_lines.h"

namespace {

using kmp27::dk71::CheckState;
using kmp27::dk71::RegisterLine;
using kmp27::dk71::RegisterRow;

RegisterRow row(std::int64_t number, CheckState state, bool taken_over = false) {
  RegisterRow r;
  r.check = {{"0001", "CTE", "111-1"}, number};
  r.state = state;
  r.taken_over = taken_over;
  return r;
}

// "FROM-TO" for a gap, "N state" for a row, "N state old" for a taken one whose run ended.
std::vector<std::string> shown(const std::vector<RegisterLine>& lines) {
  std::vector<std::string> out;
  for (const RegisterLine& line : lines)
    out.push_back(!line.row ? std::to_string(line.from) + "-" + std::to_string(line.to)
                            : std::to_string(line.from) + " " +
                                  std::string(kmp27::dk71::state_code(line.row->state)) +
                                  (line.old_taken ? " old" : ""));
  return out;
}

TEST(RegisterLines, GapsAreRangesOfTheCountersNumbersAndCarriedNumbersStandAlone) {
  const std::vector<RegisterRow> rows = {row(457, CheckState::Printed, true), row(700, CheckState::Printed),
                                         row(702, CheckState::Taken), row(705, CheckState::Taken, true),
                                         row(9000, CheckState::Taken, true)};
  const std::vector<bool> ended = {true, true, false, true, true};
  const struct {
    const char* name;
    std::int64_t first, last;
    bool gaps_only;
    std::vector<std::string> lines;
  } cases[] = {
      {"whole",
       700,
       706,
       false,
       {"457 IM", "700 IM", "701-701", "702 TO", "703-704", "705 TO old", "706-706", "9000 TO old"}},
      {"gaps only", 700, 706, true, {"701-701", "703-704", "705 TO old", "706-706", "9000 TO old"}},
      {"nothing handed out", 700, 699, false, {"457 IM", "705 TO old", "9000 TO old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(kmp27::dk71::register_lines(rows, ended, c.first, c.last, c.gaps_only)), c.lines);
  }
}

}  // namespace
