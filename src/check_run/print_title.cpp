/*
 * Gathers the checks into one span of numbers per account, then writes the spans out in a single
 * line.
 */
#include "check_run/print_title.h"

#include <algorithm>
#include <cstdint>

namespace kmp27::check_run {

std::string print_title(const PageChecks& checks) {
  struct Range {
    std::string account;
    std::int64_t first;
    std::int64_t last;
  };
  std::vector<Range> ranges;
  for (std::size_t k = 0; k < checks.size(); ++k) {
    const dk71::CheckRef check = checks[k].printed.check;
    const auto same = [&](const Range& r) { return r.account == check.account.number; };
    // Checks 1003, 1001 and 1008 of one account widen its span to 1001–1008, whatever their order;
    // numbers missing in between do not show.
    if (auto it = std::find_if(ranges.begin(), ranges.end(), same); it != ranges.end()) {
      it->first = std::min(it->first, check.number);
      it->last = std::max(it->last, check.number);
    } else {
      ranges.push_back({check.account.number, check.number, check.number});
    }
  }
  std::string title = "Cheques";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const Range& r = ranges[i];
    title += (i == 0 ? " " : ", ") + r.account + " " + std::to_string(r.first);
    // An account with a single check shows that number alone, with no dash.
    if (r.last != r.first) title += "\u2013" + std::to_string(r.last);
  }
  return title;
}

}  // namespace kmp27::check_run
