#include "positive_pay_file.h"

#include <vector>

#include "files/atomic_output.h"
#include "picture/amounts.h"
#include "register_listing.h"

namespace kmp27::app {
namespace {

// Issued: printed or reprinted. Void: voided, spoiled or skipped, so that a bank refuses such a
// number if it is ever presented. Taken ones are left out: whether they reached paper is not known.
const char* positive_pay_status(dk71::CheckState state) {
  switch (state) {
    case dk71::CheckState::Printed:
    case dk71::CheckState::Reprinted:
      return "issued";
    case dk71::CheckState::Voided:
    case dk71::CheckState::Spoiled:
    case dk71::CheckState::Unused:
      return "void";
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
  file = {.text = "account,check_number,issue_date,amount,payee,status\r\n"};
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

std::string write_positive_pay(const PositivePayFile& file, const std::string& path) {
  return files::write_whole(path, [&](files::AtomicOutput& out) {
    out.write(file.text);
    return std::string();
  });
}

}  // namespace kmp27::app
