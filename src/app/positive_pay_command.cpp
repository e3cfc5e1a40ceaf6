// kmp27 positive-pay: the account's issued and voided checks of a period, as the CSV file banks
// take to pay only the checks the company issued.
#include <cstdio>

#include "commands.h"
#include "positive_pay_file.h"
#include "register_access.h"

namespace kmp27::app {

int positive_pay_command(const PositivePayOptions& options) {
  if (const int code = open_register(options.access, "positive-pay"); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("positive-pay", options.account, account)) return 1;
  PositivePayFile file;
  const dk71::DbError status = read_positive_pay(account, options.from, options.to, file);
  journal::Object details =
      journal::Object().utf8("account", options.account).utf8("from", options.from).utf8("to", options.to);
  if (!status.ok()) return finish_register("positive-pay", details, status, {});
  std::string refusal;
  if (options.output)
    refusal = write_positive_pay(file, *options.output, options.access.db);
  else
    std::fputs(file.text.c_str(), stdout);
  details.number("checks", static_cast<std::int64_t>(file.listed));
  const int code = finish_register("positive-pay", details, status, refusal);
  if (code == 0 && file.taken > 0)
    std::fprintf(
        stderr,
        "kmp27: positive-pay: %zu taken checks left out: their delivery is not known yet (the next run "
        "of the account asks about them)\n",
        file.taken);
  if (code == 0 && options.output)
    std::printf("kmp27: positive-pay: %zu checks written to %s\n", file.listed, options.output->c_str());
  return code;
}

}  // namespace kmp27::app
