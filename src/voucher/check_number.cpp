#include "voucher/check_number.h"

#include "dk71/dictionary.h"
#include "frontend/front_end.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {

void take_check_number(check_run::RunState& state) {
  if (!dk71::MBC().N_CHEQUE.blank()) return;
  const dk71::CheckNumber taken = dk71::take_and_record_check_number();
  switch (taken.outcome) {
    case dk71::CheckNumberOutcome::Taken:
    case dk71::CheckNumberOutcome::AlreadyRecorded:
      state.loc->N_CHEQUE = taken.number;
      return;
    case dk71::CheckNumberOutcome::NoAccount:
      return;
    case dk71::CheckNumberOutcome::Failed:
      frontend::stop_message("ERROR AL ACTUALIZAR BCT " + error_tail());
      return;
  }
}

}  // namespace kmp27::voucher
