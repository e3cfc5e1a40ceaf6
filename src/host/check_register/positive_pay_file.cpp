#include "check_register/positive_pay_file.h"

#include <vector>

#include "check_register/register_listing.h"
#include "picture/amounts.h"

namespace kmp27::check_register {
namespace {

// Issued ("emitido"): printed or reprinted. Void ("anulado"): voided, spoiled or skipped, so that a
// bank refuses such a number if it is ever presented. Taken ones are left out: whether they reached paper is
// not known.
const char* positive_pay_status(dk71::CheckState state) {
  switch (state) {
    case dk71::CheckState::Printed:
    case dk71::CheckState::Reprinted:
      return "emitido";
    case dk71::CheckState::Voided:
    case dk71::CheckState::Spoiled:
    case dk71::CheckState::Unused:
      return "anulado";
    case dk71::CheckState::Taken:
      break;
  }
  return nullptr;
}

// The day the register recorded the row's state: the check's issue (its delivery, or its printing
// confirmed), or its void. The file of a period tells the bank what happened in it, whatever date
// the payments bear.
std::string recorded_day(const dk71::RegisterRow& row) {
  return row.time.substr(0, 10);
}

// The check's date as printed; a number that never was a check has the day its state was recorded.
std::string check_date(const dk71::RegisterRow& row) {
  return !row.date.empty() ? row.date : recorded_day(row);
}

}  // namespace

dk71::DbError read_positive_pay(const dk71::BankAccount& account, const std::string& from,
                                const std::string& to, PositivePayFile& file) {
  file = {.text = "cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r\n"};
  std::vector<dk71::RegisterRow> rows;
  const dk71::DbError status = dk71::rows_recorded_between(account, from, to, rows);
  for (const dk71::RegisterRow& row : rows) {
    const char* const kind = positive_pay_status(row.state);
    if (kind == nullptr) {
      ++file.taken;
      continue;
    }
    file.text += csv_field(account.number) + "," + std::to_string(row.check.number) + "," + check_date(row) +
                 "," + picture::machine_amount(row.movement.empty() ? 0 : row.amount) + "," +
                 csv_field(row.payee) + "," + kind + "\r\n";
    ++file.listed;
  }
  return status;
}

}  // namespace kmp27::check_register
