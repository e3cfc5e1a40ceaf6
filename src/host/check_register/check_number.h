// A check number taken for the movement in this thread's MBC buffer, as the dictionary's other
// file operations work: through its record buffers and its error state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check_register/check_register.h"
#include "check_register/first_checks.h"

namespace kmp27::dk71 {

// Takes the bank account's next check number for the movement in this thread's MBC buffer and
// records it in the movement's row, in one transaction: the account is BCT:BANCO, BCT:CTA_LLAVE2,
// BCT:CUENTA = MBC:BANCO, MBC:CTA_LLAVE2, MBC:CTA_BCO. On success MBC:N_CHEQUE holds the number and
// the BCT buffer the account with its counter advanced. The number enters the check register as
// taken, with `payee` (Windows-1252) as the name the check is made out to. When the row holds a
// check number already (from before the register, or written by the suite) nothing is taken from
// the counter: that number enters the register as taken, for the account MBC:BANCO, MBC:CTA_LLAVE2,
// MBC:CTA_BCO, unless the register holds it already, which refuses it.
enum class CheckNumberOutcome {
  Taken,              // a new number was taken and recorded
  Carried,            // the row held a number already; it entered the register, the counter unchanged
  NoAccount,          // no BCT row for the key: nothing taken, error state kRecordNotFound
  NotACheckNumber,    // the row holds a number the register cannot keep: nothing written
  HeldElsewhere,      // the register holds the row's number for `holder`: nothing written
  HeldAlready,        // the register holds the row's number for this movement, in `state`: nothing written
  FirstCheckRefused,  // the first check the run was given for the account (set_first_checks) cannot
                      // be its next: `first_check` says why; nothing written
  Failed              // database error, lock wait over, the counter at its largest value, or a
                      // counter that is no check number (error state kInvalidValue)
};
struct CheckNumber {
  CheckNumberOutcome outcome = CheckNumberOutcome::Failed;
  std::string number{};                     // the number now in MBC:N_CHEQUE (Windows-1252)
  std::string holder{};                     // HeldElsewhere: the movement's key (UTF-8), empty for none
  std::optional<CheckState> state{};        // HeldAlready
  std::optional<FirstCheck> first_check{};  // FirstCheckRefused
  // Failed: the table that refused (MBC, BCT or the check register's RCH); BCT when no statement
  // did (the counter at its largest value, a transaction that could not begin).
  std::string table = "BCT";
};
// `user` is the code of the user the register records as taking it (Windows-1252).
CheckNumber take_and_record_check_number(std::string_view payee = {}, std::string_view user = {});

}  // namespace kmp27::dk71
