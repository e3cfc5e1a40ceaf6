/*
 * Asks the database whether a user may run a process, turns a negative answer into a readable
 * refusal and journals the outcome in every case.
 */
#include "dk71/database.h"
#include "dk71/user_rights.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "text/cp1252.h"
#include "text/text_field.h"
#include "wqn55/wqn55.h"

namespace kmp27::wqn55 {

Permission check_permission(std::string_view user, std::string_view application, std::string_view process) {
  Permission permission;
  // An alias, so the query writes its answer straight into the returned result.
  bool& granted = permission.granted;
  const dk71::DbError status = dk71::has_permission(user, application, process, granted);
  if (!status.ok()) {
    // Overrides whatever the query left there, so a failed lookup never grants.
    granted = false;
    permission.told = true;
    frontend::message_box("ERROR AL VERIFICAR PERMISOS " + text::cp1252_from_utf8(status.message),
                          "Permisos");
  }
  // Also reached after a database error, so a refusal text exists whenever `granted` is false. The
  // arguments are Windows-1252 and are converted because the text is UTF-8.
  if (!granted)
    permission.refusal = "permiso negado: el usuario " + text::utf8_from_1252(text::trim_right(user)) +
                         " no puede correr el proceso " + text::utf8_from_1252(text::trim_right(process)) +
                         " de la aplicación " + text::utf8_from_1252(text::trim_right(application));
  journal::Object event = journal::Object()
                              .text("user", user)
                              .text("application", application)
                              .text("process", process)
                              .boolean("granted", granted);
  // Who the system authenticated, beside the user the check named, once the program knows it.
  if (const std::string authenticated = dk71::authenticated_user(); !authenticated.empty())
    event.utf8("authenticated", authenticated);
  journal::write("permission", event);
  return permission;
}

std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view process) {
  // Drops the refusal text, but the check still journals and still shows its message box on a
  // database error.
  return check_permission(user, application, process).granted ? 1 : 0;
}

}  // namespace kmp27::wqn55
