// A check number's taking as the register asks for it and tells what became of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/value.h"

namespace kmp27::dk71 {

// What the check register keeps of a check as it is printed, so that later edits of the movement
// do not change what the check said; texts UTF-8.
struct PrintedCheck {
  double amount = 0;
  std::string payee;
  Value date;        // "YYYY-MM-DD", or NULL for a movement without a date
  std::string user;  // who printed it
  std::string time;  // when its number was taken, local "YYYY-MM-DD HH:MM:SS"
  std::string run;   // the run that takes it, so that a later run can tell whether it still lives
};

// The account and movement of a check number to take; texts UTF-8 without trailing blanks.
struct CheckRequest {
  std::string movement;  // MBC.CNSMBC
  std::string bank;      // BCT.BANCO
  std::string account_key2;
  std::string account;
  PrintedCheck printed{};  // the number's row of the check register, state "tomado"
  // The number of the first form in the printer, for the run's first taking on the account: the
  // numbers from the counter up to it become unused, as missing forms; nothing: the counter's.
  std::optional<std::int64_t> first_check{};
};

// Carried: the movement held a number already, and it entered the register as taken.
// NotACheckNumber: the movement holds a number the register cannot keep (not digits, not a LONG).
// HeldElsewhere: the register holds the movement's number for `holder` (another movement, or none:
// a number skipped on purpose). HeldAlready: the register holds it for this movement, in `state`.
// FirstCheckBelow: the first check asked for is below the counter (in `counter`); FirstCheckHeld:
// the register holds it; FirstCheckTooFar: it would skip more numbers than a skip may. Nothing
// written for any of them.
enum class CheckTakingKind {
  Taken,
  Carried,
  NoMovement,
  NoAccount,
  NotACheckNumber,
  HeldElsewhere,
  HeldAlready,
  FirstCheckBelow,
  FirstCheckHeld,
  FirstCheckTooFar
};

struct CheckTaking {
  CheckTakingKind kind = CheckTakingKind::NoMovement;
  // UTF-8; Taken, or the movement's as stored
  std::string number;
  // The BCT row after the increment (Taken): its key texts as stored and the new counter.
  std::string bank;
  std::string account_key2;
  std::string account;
  std::int64_t counter = 0;
  std::string holder{};  // HeldElsewhere
  std::string state{};   // HeldAlready: the register's code
};

// BCT.CONSECUTIVO is the suite's LONG: a counter that cannot be advanced gives no number.
constexpr bool counter_at_limit(std::int64_t counter) {
  return counter >= INT32_MAX || counter < INT32_MIN;
}

// The most numbers one skip makes unused: a mistyped number must not fill the register.
constexpr std::int64_t kLargestSkip = 10000;

}  // namespace kmp27::dk71
