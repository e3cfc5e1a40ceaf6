// kmp27 spoil: numbers skipped on purpose (blank stock destroyed) recorded as unused.

#include "commands.h"
#include "console_lines.h"
#include "register_access.h"

namespace kmp27::app {

int spoil_command(const SpoilOptions& options) {
  RegisterAccess access = options.access;
  // A non-zero code is returned as it came, before the account is looked up.
  if (const int code = open_register(access, "spoil", dk71::Right::Spoil); code != 0) return code;
  dk71::BankAccount account;
  if (!find_account("spoil", options.account, account)) return 1;
  std::string refusal;
  const dk71::DbError status =
      dk71::skip_numbers(account, options.from, options.to, register_user(access), options.reason, refusal);
  // Called whether the numbers were recorded or not: it gets the status and the refusal with the
  // event, and its code decides how the command ends.
  const int code = finish_register("spoil",
                                   journal::Object()
                                       .utf8("account", options.account)
                                       .number("from", options.from)
                                       .number("to", options.to)
                                       .utf8("reason", options.reason),
                                   status, refusal);
  if (code != 0) return code;
  // Read after the recording, so it takes the skipped numbers into account. The numbers are
  // recorded by now, so a failed read only drops the end of the message and the command still
  // returns 0.
  std::optional<std::int64_t> next;
  const dk71::DbError read = dk71::next_check_number(account, next);
  // From 705 to 705 reads "número 705 ... anotado", from 705 to 709 "números 705 a 709 ...
  // anotados".
  const std::string numbers =
      options.from == options.to
          ? "número " + std::to_string(options.from) + " de la cuenta " + options.account + " anotado"
          : "números " + std::to_string(options.from) + " a " + std::to_string(options.to) +
                " de la cuenta " + options.account + " anotados";
  tell_result("kmp27: spoil: " + numbers + " como sin usar" +
              (read.ok() && next ? "; siguiente número " + std::to_string(*next) : ""));
  return 0;
}

}  // namespace kmp27::app
