/*
 * Brackets the work of a register command: open_register prepares the journal, the database and
 * the user, and finish_register records the outcome and closes the journal. Between them a command
 * may call find_account, which journals and closes by itself when it fails. After a failure in
 * either of the first two, the caller just returns, since the message is printed and the journal
 * closed.
 */
#include "register_access.h"

#include "acting_user.h"
#include "console_lines.h"

#include "database_check.h"
#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "files/atomic_output.h"
#include "program_version.h"
#include "protected_run_files.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

int fail(std::string_view command, const std::string& reason) {
  tell_error("kmp27: " + std::string(command) + ": " + reason);
  journal::close();
  return 1;
}

}  // namespace

int open_register(RegisterAccess& access, std::string_view command, dk71::Right right) {
  if (access.journal) {
    // Must come before journal::open, which would otherwise create its file over one of the
    // database's.
    if (std::string refusal = files::output_refusal("--journal", *access.journal, database_files(access.db));
        !refusal.empty())
      return fail(command, refusal);
    std::string reason;
    if (!journal::open(*access.journal, kProgramVersion, reason))
      return fail(command, "--journal: no se puede crear " + *access.journal + ": " + reason);
  }
  if (std::string reason = open_database(access.db, access.lock_timeout); !reason.empty())
    return fail(command, reason);
  // Comes before the rights check, which has to ask about the user settled here and not the one
  // first given.
  if (std::string refusal = settle_acting_user(command, access.user_named, access.app, access.user);
      !refusal.empty()) {
    tell_error(refusal);
    journal::close();
    return 1;
  }
  // The only failure that returns 2; a script can tell a missing right from the other errors,
  // which return 1.
  if (const std::string missing = missing_right(access.user, access.app, right); !missing.empty()) {
    tell_error("kmp27: " + std::string(command) + ": " + missing);
    journal::close();
    return 2;
  }
  return 0;
}

bool find_account(std::string_view command, const std::string& number, dk71::BankAccount& account) {
  std::vector<dk71::BankAccount> accounts;
  const dk71::DbError status = dk71::accounts_numbered(number, accounts);
  std::string reason;
  if (!status.ok()) {
    reason = status.message;
  } else if (accounts.empty()) {
    reason = "no hay ninguna cuenta bancaria " + number;
  } else if (accounts.size() > 1) {
    // With two matches the reason reads "nombra 2 cuentas (banco A 1, banco B 2)", giving bank and
    // key2 so the user can see which accounts share the number.
    reason = "el número de cuenta " + number + " nombra " + std::to_string(accounts.size()) + " cuentas (";
    for (std::size_t k = 0; k < accounts.size(); ++k)
      reason += (k > 0 ? ", banco " : "banco ") + accounts[k].bank + " " + accounts[k].key2;
    reason += "): el registro no puede distinguirlas";
  } else {
    // The only place `account` is assigned; on false it keeps what the caller had.
    account = accounts.front();
    return true;
  }
  // Written here because callers return at once on false and never reach finish_register; it must
  // precede fail, which closes the journal.
  journal::write("register", journal::Object()
                                 .utf8("command", command)
                                 .utf8("account", number)
                                 .boolean("ok", false)
                                 .utf8("refusal", reason));
  fail(command, reason);
  return false;
}

int finish_register(std::string_view command, journal::Object fields, const dk71::DbError& status,
                    const std::string& refusal) {
  // A database failure takes precedence, and `refusal` counts only when the status is ok. An empty
  // reason means success for both the journal's "ok" and the exit code.
  const std::string reason = status.ok() ? refusal : status.message;
  journal::write("register", journal::Object()
                                 .utf8("command", command)
                                 .object("details", fields)
                                 .boolean("ok", reason.empty())
                                 .utf8("refusal", reason));
  if (!reason.empty()) return fail(command, reason);
  journal::close();
  return 0;
}

std::string write_standard_output(const std::string& text) {
  std::string reason;
  return files::write_stream(stdout, text, reason) ? std::string()
                                                   : "no se puede escribir la salida estándar: " + reason;
}

std::string register_user(const RegisterAccess& access) {
  return text::utf8_from_1252(text::trim_right(access.user));
}

}  // namespace kmp27::app
