// kmp27 register: every number of an account with its state, from its first to its counter.
#include "check_register/register_listing.h"
#include "commands.h"
#include "register_access.h"

namespace kmp27::app {

// Lists an account's numbers within the given bounds on standard output, as one text in the chosen
// format. A failed read goes to finish_register before anything is printed. Otherwise the listing
// is written first, as an argument of the last call, so the journal records whether it really went
// out.
int register_command(const RegisterOptions& options) {
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "register", dk71::Right::Print); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("register", options.account, account)) return 1;
  dk71::ListedAccount listed;
  std::vector<dk71::RegisterLine> lines;
  const dk71::DbError status =
      dk71::read_register(account, options.from, options.to, options.gaps, listed, lines);
  const journal::Object details = journal::Object().utf8("account", options.account);
  if (!status.ok()) return finish_register("register", details, status, {});
  return finish_register(
      "register", details, status,
      write_standard_output(check_register::format_register(listed, lines, options.format, options.gaps)));
}

}  // namespace kmp27::app
