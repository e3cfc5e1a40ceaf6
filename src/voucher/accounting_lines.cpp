#include "voucher/accounting_lines.h"

#include <string>

#include "dk71/dictionary.h"
#include "frontend/front_end.h"
#include "trbz/trbz.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {

bool fill_accounting_lines(Preparation& state) {
  WorkingRecord& loc = *state.loc;
  const std::string query =
      "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = " + trbz::FNSQLFMT(dk71::MBC().CNSMBC.view()) +
      " ORDER BY MBCD.CNSMBC,MBCD.ITEM";
  loc.FILTRADO = query;
  std::int32_t& rows = counter(state, Counter::RowCount);
  rows = 0;
  dk71::send_sql(dk71::Table::MBCD, query, decltype(WorkingRecord::FILTRADO)::capacity);
  if (const dk71::ErrorState& e = dk71::error_state(); e.error_code != 0)
    if (!stop(state, std::to_string(e.error_code) + " " + e.file_error)) return false;

  const dk71::MBCDRecord& line = dk71::MBCD();
  dk71::CPBRecord& account = dk71::CPB();
  std::int32_t& beyond = state.lines_beyond_grid;  // counted, so that the page says so
  beyond = 0;
  while (dk71::next_row(dk71::Table::MBCD) == 0) {
    // The counter stops at the first line beyond the grid, as the loop always left it.
    constexpr auto kRows = static_cast<std::int32_t>(kAccountingLines);
    if (rows > kRows || ++rows > kRows) {
      ++beyond;
      continue;
    }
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
  // "… N LÍNEAS MÁS EN EL ANEXO", in Windows-1252.
  if (beyond > 0)
    loc.ANEXO =
        "\x85 " + std::to_string(beyond) + (beyond == 1 ? " L\xCDNEA" : " L\xCDNEAS") + " M\xC1S EN EL ANEXO";
  return true;
}

void tell_lines_beyond_grid(const Preparation& state) {
  if (state.lines_beyond_grid > 0)
    frontend::message_box("COMPROBANTE CON " + std::to_string(state.lines_beyond_grid) +
                              (state.lines_beyond_grid == 1 ? " LINEA" : " LINEAS") + " EN EL ANEXO " +
                              std::string(dk71::MBC().CNSMBC.trimmed()),
                          "Imprimir");
}

}  // namespace kmp27::voucher
