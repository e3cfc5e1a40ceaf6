// kmp27 confirm: taken checks that no run will deliver any more, since their run ended, settled
// without printing: printed after all, or spoiled and their movements pending again.
#include <cstdio>

#include "commands.h"
#include "register_access.h"

namespace kmp27::app {
namespace {

// Joins the numbers with bare commas: 101 and 102 give "101,102", and an empty list gives an empty
// text.
std::string listed(const std::vector<std::int64_t>& numbers) {
  std::string text;
  for (const std::int64_t number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

}  // namespace

int confirm_command(const ConfirmOptions& options) {
  // A working copy, since the options are const and register_user reads the same object after
  // open_register has had it.
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "confirm", dk71::Right::Confirm); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("confirm", options.account, account)) return 1;
  std::string refusal;
  const dk71::DbError status = dk71::confirm_ended_checks(account, options.numbers, options.printed_well,
                                                          register_user(access), refusal);
  const std::string numbers = listed(options.numbers);
  // Reached whether the confirmation worked or not: status and refusal go in together with the
  // journal entry, and the code that comes back decides whether the success line is printed.
  const int code = finish_register("confirm",
                                   journal::Object()
                                       .utf8("account", options.account)
                                       .utf8(options.printed_well ? "printed" : "spoiled", numbers),
                                   status, refusal);
  // The whole format changes with the count because noun and participle must agree in Spanish: one
  // number prints "cheque 101 ... anotado como impreso", two print "cheques 101,102 ... anotados
  // como impresos".
  if (code == 0)
    std::printf(
        options.numbers.size() == 1 ? "kmp27: confirm: cheque %s de la cuenta %s anotado como %s\n"
                                    : "kmp27: confirm: cheques %s de la cuenta %s anotados como %s\n",
        numbers.c_str(), options.account.c_str(),
        options.numbers.size() == 1
            ? (options.printed_well ? "impreso" : "dañado; su movimiento queda pendiente otra vez")
            : (options.printed_well ? "impresos" : "dañados; sus movimientos quedan pendientes otra vez"));
  return code;
}

}  // namespace kmp27::app
