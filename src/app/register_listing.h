// What `kmp27 register` prints: an account's numbers with their states, as a table, CSV or JSON.
// Numbers with no state between the first and the last are listed as ranges; with --gaps only
// those ranges and the taken numbers whose run ended before delivering them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dk71/check_register.h"
#include "options.h"

namespace kmp27::app {

struct RegisterLine {
  std::int64_t from = 0;
  std::int64_t to = 0;                   // `from` for a number with a state
  std::optional<dk71::RegisterRow> row;  // nothing: numbers from `from` to `to` have no state
  bool old_taken = false;                // taken by a run that ended without delivering it
};

// The lines from `first` to `last` (rows by number, each number once); `ended` tells the taken
// rows whose run ended.
std::vector<RegisterLine> register_lines(const std::vector<dk71::RegisterRow>& rows,
                                         const std::vector<bool>& ended, std::int64_t first,
                                         std::int64_t last, bool gaps_only);

struct ListedAccount {
  dk71::BankAccount account;
  std::optional<std::int64_t> next;  // the account's counter
  std::int64_t first = 0;
  std::int64_t last = 0;  // first > last: nothing to list
};

std::string format_register(const ListedAccount& account, const std::vector<RegisterLine>& lines,
                            RegisterFormat format, bool gaps_only);

// A field of a CSV line: quoted when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text);
// An amount with two decimals and no grouping, as files for banks take it.
std::string plain_amount(double amount);

}  // namespace kmp27::app
