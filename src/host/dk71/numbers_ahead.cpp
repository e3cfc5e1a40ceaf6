/*
 * Works out the first and last check numbers that `forms` checks would take, skipping numbers the
 * register already holds.
 */
#include <set>

#include "dk71/check_register.h"

namespace kmp27::dk71 {

DbError numbers_ahead(const BankAccount& account, std::size_t forms, std::optional<NumbersAhead>& ahead) {
  ahead.reset();
  std::optional<std::int64_t> next;
  // No next number, or zero forms, returns without an error and leaves `ahead` empty.
  if (DbError error = next_check_number(account, next); !error.ok() || !next || forms == 0) return error;
  std::vector<RegisterRow> rows;
  if (DbError error = register_rows(account, *next, std::nullopt, rows); !error.ok()) return error;
  std::set<std::int64_t> held;
  for (const RegisterRow& row : rows) held.insert(row.check.number);
  NumbersAhead numbers;
  std::int64_t number = *next;
  // Held numbers don't count: from 100 with 101 held, three forms give 100 to 103.
  for (std::size_t taken = 0; taken < forms; ++number) {
    if (held.contains(number)) continue;
    if (taken++ == 0) numbers.first = number;
    numbers.last = number;
  }
  ahead = numbers;
  return {};
}

}  // namespace kmp27::dk71
