#include "voucher/check_number.h"

#include "dk71/dictionary.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {

bool take_check_number(check_run::RunState& state) {
  if (!dk71::MBC().N_CHEQUE.blank()) return true;
  const dk71::CheckNumber taken = dk71::take_and_record_check_number();
  switch (taken.outcome) {
    case dk71::CheckNumberOutcome::Taken:
    case dk71::CheckNumberOutcome::AlreadyRecorded:
      state.loc->N_CHEQUE = taken.number;
      return true;
    case dk71::CheckNumberOutcome::NoAccount:
      return true;
    case dk71::CheckNumberOutcome::Failed:
      break;
  }
  if (dk71::error_state().error_code == dk71::kInvalidValue)
    return refuse_value(state, dk71::error_state().error_text);
  return stop(state, "ERROR AL ACTUALIZAR BCT " + error_tail());
}

}  // namespace kmp27::voucher
