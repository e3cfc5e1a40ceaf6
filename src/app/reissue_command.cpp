// kmp27 reissue: a printed check voided and its movement pending again, to be printed under a new
// number that the register links to the voided one.

#include "commands.h"
#include "console_lines.h"
#include "register_access.h"

namespace kmp27::app {

int reissue_command(const ReissueOptions& options) {
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "reissue", dk71::Right::Reissue); code != 0) return code;
  std::string refusal;
  dk71::CheckRef voided;
  const dk71::DbError status =
      dk71::reissue_movement(options.key, register_user(access), options.reason, voided, refusal);
  const int code = finish_register(
      "reissue", journal::Object().utf8("movement", options.key).utf8("reason", options.reason), status,
      refusal);
  if (code == 0)
    tell_result("kmp27: reissue: cheque " + std::to_string(voided.number) + " de la cuenta " +
                voided.account.number + " anulado; el movimiento " + options.key +
                " queda pendiente y toma un número nuevo al imprimirse");
  return code;
}

}  // namespace kmp27::app
