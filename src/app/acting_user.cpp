/*
 * Settles whose name a command runs under, then whether that user may run it. The authenticated
 * identity is fixed first; a requested name is accepted only if it matches that identity or the
 * identity holds the administering right. The permission check comes after, because it looks up
 * the user that the first step leaves in `user`. Refusals travel back as text, with an empty
 * string meaning yes, and only the last function turns them into printed lines and exit codes.
 */
#include "acting_user.h"

#include <optional>

#include "console_lines.h"
#include "dk71/database.h"
#include "environment.h"
#include "text/cp1252.h"
#include "text/text_field.h"
#include "wqn55/wqn55.h"

namespace kmp27::app {

std::string settle_acting_user(std::string_view command, bool named, std::string_view application,
                               std::string& user) {
  const std::string lead = "kmp27: " + std::string(command) + ": ";
  std::optional<std::string> role;
  if (const dk71::DbError status = dk71::session_user(role); !status.ok()) return lead + status.message;
  // A session without a role leaves the login name as the identity.
  const std::string authenticated = role ? *role : login_name();
  // Set ahead of the checks below, so it holds even when one of them refuses.
  dk71::set_authenticated_user(authenticated);
  if (!named) {
    // The conversion must be exact because its result becomes the acting user: a name that
    // Windows-1252 cannot hold is refused, not altered into some other code.
    const std::optional<std::string> code = text::cp1252_exactly_from_utf8(authenticated);
    if (!code || code->empty())
      return lead + "el usuario autenticado " + text::terminal_text(authenticated) +
             " no sirve como código de usuario";
    user = *code;
    return {};
  }
  const std::string named_user = text::utf8_from_1252(text::trim_right(user));
  if (dk71::same_user(named_user, authenticated)) return {};
  bool administrator = false;
  const std::string code = text::cp1252_from_utf8(authenticated);
  // A failed lookup is reported with its own message, so it is not mistaken for a missing
  // permission.
  if (const dk71::DbError status =
          dk71::has_permission(code, application, dk71::process_code(dk71::Right::Administer), administrator);
      !status.ok())
    return lead + status.message;
  if (administrator) return {};
  return lead + "--user " + text::terminal_text(named_user) + ": el usuario autenticado " +
         text::terminal_text(authenticated) +
         " no puede actuar en nombre de otro usuario (le falta el permiso " +
         std::string(dk71::process_code(dk71::Right::Administer)) + " de la aplicación " +
         text::utf8_from_1252(text::trim_right(application)) + ")";
}

std::string missing_right(std::string_view user, std::string_view application, dk71::Right right) {
  const wqn55::Permission permission = wqn55::check_permission(user, application, dk71::process_code(right));
  if (permission.granted) return {};
  return permission.refusal + " (" + std::string(dk71::right_name(right)) + ")";
}

int check_own_right(std::string_view command, dk71::Right right) {
  constexpr std::string_view application = "TESORERIA";
  std::string user;
  // With `named` false, `user` is purely an output here: it goes in empty and comes back as the
  // authenticated code that the next check needs.
  if (const std::string refusal = settle_acting_user(command, false, application, user); !refusal.empty()) {
    tell_error(refusal);
    return 1;
  }
  if (const std::string missing = missing_right(user, application, right); !missing.empty()) {
    tell_error("kmp27: " + std::string(command) + ": " + missing);
    return 2;
  }
  return 0;
}

}  // namespace kmp27::app
