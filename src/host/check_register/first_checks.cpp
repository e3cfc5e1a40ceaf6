/*
 * Keeps one process-wide entry per account, guarded by a mutex, from the moment a run sets its
 * first checks until a taking settles them. Lookup and settling lock separately, with the database
 * work between them.
 */
#include "check_register/first_checks.h"

#include <mutex>

namespace kmp27::dk71 {
namespace {

// A run's threads take numbers side by side.
std::mutex guard;
std::map<std::string, FirstCheck, std::less<>> first_checks;

}  // namespace

void set_first_checks(std::map<std::string, std::int64_t> by_account) {
  const std::lock_guard lock(guard);
  first_checks.clear();
  for (const auto& [account, number] : by_account) first_checks[account] = {.number = number};
}

std::optional<FirstCheck> first_check_of(std::string_view account) {
  const std::lock_guard lock(guard);
  const auto found = first_checks.find(account);
  if (found == first_checks.end()) return {};
  return found->second;
}

void first_check_settled(std::string_view account, const CheckTaking& taking) {
  const std::lock_guard lock(guard);
  const auto found = first_checks.find(account);
  // Another thread may have taken the first check since the caller looked it up.
  if (found == first_checks.end()) return;
  if (taking.kind == CheckTakingKind::Taken) {
    first_checks.erase(found);
    return;
  }
  // The entry stays, so later lookups find the refusal.
  found->second.refused = taking.kind;
  found->second.counter = taking.counter;
}

}  // namespace kmp27::dk71
