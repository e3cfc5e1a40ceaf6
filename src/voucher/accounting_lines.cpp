/*
 * Loads one movement's MBCD rows, in ITEM order, into the working record's line arrays, adding
 * each account's description from CPB. A false result means an error has to stop the caller.
 */
#include "voucher/accounting_lines.h"

#include <string>

#include "dk71/dictionary.h"
#include "trbz/trbz.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {

bool fill_accounting_lines(Preparation& state) {
  WorkingRecord& loc = *state.loc;
  const std::string query =
      "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = " + trbz::FNSQLFMT(dk71::MBC().CNSMBC.view()) +
      " ORDER BY MBCD.CNSMBC,MBCD.ITEM";
  loc.FILTRADO = query;
  // A reference into the state, so the count outlives this call.
  std::int32_t& rows = counter(state, Counter::RowCount);
  rows = 0;
  dk71::send_sql(dk71::Table::MBCD, query, decltype(WorkingRecord::FILTRADO)::capacity);
  if (const dk71::ErrorState& e = dk71::error_state(); e.error_code != 0)
    if (!stop(state, std::to_string(e.error_code) + " " + e.file_error)) return false;

  const dk71::MBCDRecord& line = dk71::MBCD();
  dk71::CPBRecord& account = dk71::CPB();
  while (dk71::next_row(dk71::Table::MBCD) == 0) {
    // The first row beyond the arrays is counted but not stored, so the counter ends one above
    // kAccountingLines.
    if (++rows > static_cast<std::int32_t>(kAccountingLines)) return true;
    // Cleared first, so that an account that is not found does not print the previous row's
    // description.
    dk71::clear(dk71::Table::CPB);
    account.CUENTA = line.CUENTA.trimmed();
    voucher::try_fetch(state, dk71::Table::CPB, dk71::Key::CPBLLAVE);
    if (state.movement_failure) return false;
    const auto n = static_cast<std::size_t>(rows);
    loc.CUENTA[n] = line.CUENTA.trimmed();
    loc.CCOSTO[n] = text::trim_right(line.CCOSTO);
    loc.VR_CUENTA[n] = line.VALOR;
    loc.DCS_FCT[n] = text::trim_right(account.DESCRIPCION);
    loc.TIPO[n] = text::trim_right(line.TIPO);
  }
  // A row that cannot be read ends the lines like the last one; in a first printing it stops the
  // movement.
  if (dk71::error_state().error_code != dk71::kRecordNotFound &&
      !stop(state, "ERROR AL LEER MBCD " + error_tail()))
    return false;
  // Also reached after a read error that stop() lets pass; the lines read so far stay.
  return true;
}

}  // namespace kmp27::voucher
