// kmp27 void: a printed check voided after printing; its movement keeps the number.

#include "commands.h"
#include "console_lines.h"
#include "register_access.h"

namespace kmp27::app {

int void_command(const VoidOptions& options) {
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "void", dk71::Right::Void); code != 0) return code;
  dk71::BankAccount account;
  // The account must be found first: the check is named by account and number together.
  if (!find_account("void", options.account, account)) return 1;
  std::string refusal;
  const dk71::DbError status =
      dk71::void_check({account, options.number}, register_user(access), options.reason, refusal);
  // Called for a refused void too: the event carries what was asked, and `status` and `refusal`
  // tell how it went.
  const int code = finish_register("void",
                                   journal::Object()
                                       .utf8("account", options.account)
                                       .number("number", options.number)
                                       .utf8("reason", options.reason),
                                   status, refusal);
  // The success line is told only when finish_register gives 0; any other code goes back to the
  // caller unchanged.
  if (code == 0)
    tell_result("kmp27: void: cheque " + std::to_string(options.number) + " de la cuenta " + options.account +
                " anulado");
  return code;
}

}  // namespace kmp27::app
