// The first check number of each account that the user confirmed against the first form in the
// printer, for the run's first taking on that account (see take_and_record_check_number).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "check_register/check_taking.h"

namespace kmp27::dk71 {

// By account number (BCT.CUENTA, UTF-8); replaces what an earlier run of the process was given.
void set_first_checks(std::map<std::string, std::int64_t> by_account);

// What became of an account's first check: asked for and not yet taken (`number`), taken (nothing
// left to ask), or refused (the taking's kind and the counter it met), which refuses the rest of the
// account's movements in the run.
struct FirstCheck {
  std::int64_t number = 0;
  std::optional<CheckTakingKind> refused{};
  std::int64_t counter = 0;
};
// Nothing when the run asks for no first check on the account, or it was taken already.
std::optional<FirstCheck> first_check_of(std::string_view account);
// The taking's result for the account's first check: taken, or refused.
void first_check_settled(std::string_view account, const CheckTaking& taking);

}  // namespace kmp27::dk71
