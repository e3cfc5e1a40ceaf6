/*
 * Carries a movement from its filled page fields to a page passed on, by one of two paths. A first
 * printing takes its numbers, fills its lines and draws the page inside one work group, then
 * checks the run's presence, commits and releases the page. A reprint opens no work group and
 * draws from the numbers already stored. On both paths on_printed_check runs only after the held
 * page is passed on, so a movement that fails earlier never reports a check.
 */
#include "voucher/movement_printing.h"

#include <string>

#include "dk71/dictionary.h"
#include "dk71/row_values.h"
#include "frontend/ending.h"
#include "frontend/front_end.h"
#include "report/report.h"
#include "text/cp1252.h"
#include "voucher/accounting_lines.h"
#include "voucher/check_number.h"
#include "voucher/database_errors.h"
#include "voucher/observation_lines.h"
#include "voucher/reprint_refusal.h"
#include "voucher/run_keeping.h"
#include "voucher/voucher_numbering.h"

namespace kmp27::voucher {
namespace {

// The detail band printed, its page written and held; false with the failure told or held.
bool draw_page(Preparation& state) {
  frontend::halt_if_ending();
  const std::string error = report::print_detail(*state.report);
  if (error.empty()) return true;
  report::drop_held_pages(*state.report);
  // In a first printing this is held until the rollback; in a reprint no writes are open, so it is
  // told here. The result is ignored because without a page the movement ends either way.
  fail(state,
       {MovementFailure::Kind::undelivered, "NO SE PUDO GRABAR LA PAGINA DEL MOVIMIENTO " +
                                                std::string(dk71::MBC().CNSMBC.trimmed()) + ": " + error});
  return false;
}

// The page just passed on carries `check`: its delivery decides the check's state.
void note_page_check(Preparation& state, const std::optional<dk71::CheckRef>& check, bool reprint) {
  if (!check) return;
  const frontend::CheckToConfirm shown{
      .account = text::cp1252_from_utf8(check->account.number),
      .number = check->number,
      .payee = check_payee(),
      .amount = dk71::MBC().VALOR,
      .date = dk71::value_text(dk71::field_value(dk71::Table::MBC, "FECHA").value_or(dk71::Value{})),
      .note = {}};
  state.on_printed_check({*check, reprint, shown});
}

bool numbers_lines_and_page(Preparation& state) {
  // The first step to return false ends the chain, so nothing after it takes a number or writes.
  if (!take_check_number(state) || !update_status(state) || !number_voucher(state) ||
      !fill_accounting_lines(state))
    return false;
  split_observations(state);
  return draw_page(state);
}

}  // namespace

bool print_first_printing(Preparation& state) {
  report::Report& report = *state.report;
  state.movement_failure.reset();
  // Set before the first write and cleared after the last step, so that fail() holds any failure
  // in between instead of opening a message over an open transaction.
  state.movement_writes_open = true;
  dk71::WorkGroup writes;
  const bool drawn = numbers_lines_and_page(state);
  state.movement_writes_open = false;
  if (!drawn) {
    report::drop_held_pages(report);
    const bool rolled_back = writes.roll_back();
    if (state.movement_failure) tell(*state.movement_failure);
    state.movement_failure.reset();
    if (!rolled_back) frontend::stop_message("ERROR AL DESHACER MBC " + error_tail());
    return false;
  }
  // A run that another may have taken for ended commits nothing more.
  if (std::string why; !presence_kept(state, why)) {
    report::drop_held_pages(report);
    const bool rolled_back = writes.roll_back();
    // With 0 left the message gives no count; the selection loop then finds run_stopped set and
    // lists the remaining movements itself.
    stop_run(state, why, 0);
    if (!rolled_back) frontend::stop_message("ERROR AL DESHACER MBC " + error_tail());
    return false;
  }
  if (!writes.commit()) {
    // Its numbers are not recorded: a check printed with them could be printed again.
    report::drop_held_pages(report);
    frontend::stop_message("ERROR AL ACTUALIZAR MBC " + error_tail());
    return false;
  }
  // Only after the commit: a page released earlier could carry numbers that a failed commit takes
  // back.
  report::pass_on_held_pages(report);
  note_page_check(state, state.taken_check, false);
  tell_lines_beyond_grid(state);
  return true;
}

bool print_reprint(Preparation& state) {
  if (refused_reprint(state)) return false;
  state.loc->DOCUMENTO = reprint_number(dk71::MBC().N_CBTE);
  fill_accounting_lines(state);
  split_observations(state);
  if (!draw_page(state)) return false;
  report::pass_on_held_pages(*state.report);
  note_page_check(state, movement_check(), true);
  tell_lines_beyond_grid(state);
  return true;
}

}  // namespace kmp27::voucher
