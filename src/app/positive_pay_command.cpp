// kmp27 positive-pay: the account's issued and voided checks of a period, as the CSV file banks
// take to pay only the checks the company issued.
#include <cstdio>
#include <fstream>

#include "commands.h"
#include "register_access.h"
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

// The check's date as printed; a number that never was a check has the day its state was recorded.
std::string check_date(const dk71::RegisterRow& row) {
  return !row.date.empty() ? row.date : row.time.substr(0, 10);
}

}  // namespace

int positive_pay_command(const PositivePayOptions& options) {
  if (const int code = open_register(options.access, "positive-pay"); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("positive-pay", options.account, account)) return 1;
  std::vector<dk71::RegisterRow> rows;
  const dk71::DbStatus status = dk71::register_rows(account, std::nullopt, std::nullopt, rows);
  journal::Object details =
      journal::Object().utf8("account", options.account).utf8("from", options.from).utf8("to", options.to);
  if (!status.ok()) return finish_register("positive-pay", details, status, {});
  std::string file = "account,check_number,issue_date,amount,payee,status\r\n";
  std::size_t listed = 0, taken = 0;
  for (const dk71::RegisterRow& row : rows) {
    const std::string date = check_date(row);
    if (date < options.from || date > options.to) continue;
    const char* const kind = positive_pay_status(row.state);
    if (kind == nullptr) {
      ++taken;
      continue;
    }
    file += csv_field(account.number) + "," + std::to_string(row.check.number) + "," + date + "," +
            plain_amount(row.movement.empty() ? 0 : row.amount) + "," + csv_field(row.payee) + "," + kind +
            "\r\n";
    ++listed;
  }
  std::string refusal;
  if (options.output) {
    std::ofstream out(*options.output, std::ios::binary | std::ios::trunc);
    out << file;
    if (!out.flush()) refusal = "cannot write " + *options.output;
  } else {
    std::fputs(file.c_str(), stdout);
  }
  details.number("checks", static_cast<std::int64_t>(listed));
  const int code = finish_register("positive-pay", details, status, refusal);
  if (code == 0 && taken > 0)
    std::fprintf(
        stderr,
        "kmp27: positive-pay: %zu taken checks left out: their delivery is not known yet (the next run "
        "of the account asks about them)\n",
        taken);
  if (code == 0 && options.output)
    std::printf("kmp27: positive-pay: %zu checks written to %s\n", listed, options.output->c_str());
  return code;
}

}  // namespace kmp27::app
