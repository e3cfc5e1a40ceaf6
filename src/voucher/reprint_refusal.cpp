#include "voucher/reprint_refusal.h"

#include <string>

#include "dk71/dictionary.h"
#include "frontend/front_end.h"
#include "text/cp1252.h"
#include "voucher/check_number.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {
namespace {

// Why the register refuses to print its `row` again for `movement` (UTF-8); empty when it may.
std::string numbered_refusal(const std::optional<dk71::RegisterRow>& row, const std::string& movement) {
  // A number the register does not know was written by another program: printed as it stands.
  if (!row) return {};
  switch (row->state) {
    case dk71::CheckState::Voided:
      return "CHEQUE ANULADO, NO SE REIMPRIME ";
    case dk71::CheckState::Spoiled:
      return "CHEQUE DAÑADO, NO SE REIMPRIME ";
    case dk71::CheckState::Unused:
      return "CHEQUE SIN USAR, NO SE REIMPRIME ";
    case dk71::CheckState::Taken:
    case dk71::CheckState::Printed:
    case dk71::CheckState::Reprinted:
      break;
  }
  // The number is another payment's check: a page of this one would be a second check under it.
  if (row->movement != movement) return "CHEQUE DE OTRO MOVIMIENTO, NO SE REIMPRIME ";
  return {};
}

// A movement without a check number whose last check was spoiled or voided, or left unused when its
// page reached no paper, went back to pending: its next check comes from a first printing. Any
// other has none to lose (a payment not made by check prints its voucher).
std::string blank_refusal(const std::optional<dk71::RegisterRow>& row) {
  if (row && (row->state == dk71::CheckState::Spoiled || row->state == dk71::CheckState::Voided ||
              row->state == dk71::CheckState::Unused))
    return "MOVIMIENTO SIN CHEQUE, IMPRIMALO DE NUEVO ";
  return {};
}

}  // namespace

bool refused_reprint(Preparation& state) {
  const dk71::MBCRecord& mbc = dk71::MBC();
  const std::optional<dk71::CheckRef> check = movement_check();
  const bool blank = mbc.N_CHEQUE.blank();
  if (!check && !blank) return false;
  const std::string key(mbc.CNSMBC.trimmed());
  const std::string movement = text::utf8_from_1252(key);
  std::optional<dk71::RegisterRow> row;
  const dk71::DbError status = dk71::reprinted_check_row(
      movement_account(), movement, check ? std::optional(check->number) : std::nullopt, row);
  if (!status.ok()) {
    stop(state, "ERROR AL LEER RCH " + text::cp1252_from_utf8(status.message) + "  " +
                    std::to_string(dk71::kFileSystemError));
    return true;
  }
  const std::string refusal = blank ? blank_refusal(row) : numbered_refusal(row, movement);
  if (refusal.empty()) return false;
  frontend::message_box(text::cp1252_from_utf8(refusal) + key, "Imprimir");
  return true;
}

}  // namespace kmp27::voucher
