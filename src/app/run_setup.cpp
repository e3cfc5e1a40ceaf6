/*
 * Turns the options of a run into a filled request, one step after another, where the first step
 * to return a non-empty line ends the preparation. Output files are checked and the keys file is
 * read before the database is opened; the acting user and the company are settled with it open,
 * and the pending movements are then read for that company. The journal is opened last, so a run
 * refused by an earlier step opens none.
 */
#include "run_setup.h"

#include "acting_user.h"

#include "check_register/first_checks.h"
#include "database_check.h"
#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "dk71/sqlite_files.h"
#include "frontend/output_settings.h"
#include "journal/journal.h"
#include "keys_file.h"
#include "program_version.h"
#include "protected_run_files.h"

namespace kmp27::app {
namespace {

std::string database_error(const RunOptions& options, const std::string& reason) {
  return "kmp27: base de datos " + dk71::shown_database(options.db) + ": " + reason;
}

// The pending movements whose keys the key field holds whole, appended to `keys`.
std::string select_pending(const RunOptions& options, const std::string& company, text::TextList& keys,
                           std::vector<std::string>& left_out) {
  std::vector<std::string> stored;
  if (const dk71::DbError status = dk71::pending_movements(company, stored); !status.ok())
    return database_error(options, status.message);
  // The stored keys are UTF-8 while the selection is Windows-1252; carry_keys converts them and
  // puts a message in `left_out` for each one that does not fit.
  carry_keys(stored, keys, left_out);
  return {};
}

}  // namespace

std::string run_company(const RunOptions& options, std::string& company) {
  // A company given in the options is taken as it stands, with no look at the movements.
  if (options.company) {
    company = *options.company;
    return {};
  }
  std::vector<std::string> companies;
  if (const dk71::DbError status = dk71::movement_companies(companies); !status.ok())
    return database_error(options, status.message);
  // Only a count of exactly one decides the company. An empty database is refused with 0 in the
  // message, one with two companies with 2, and front() below relies on this test.
  if (companies.size() != 1)
    return "kmp27: --company: la base de datos tiene movimientos de " + std::to_string(companies.size()) +
           " compañías; dé --company";
  company = companies.front();
  return {};
}

std::string open_run_database(const RunOptions& options) {
  if (std::string reason = open_database(options.db, options.lock_timeout); !reason.empty())
    return "kmp27: " + reason;
  // The lock side file is checked only when the options name an SQLite file; for another database
  // opening it is enough.
  if (const std::optional<std::string> file = dk71::sqlite_file(options.db))
    if (const dk71::DbError status = dk71::check_lock_side_file(*file); !status.ok())
      return database_error(options, status.message);
  return {};
}

std::string prepare_run(const RunOptions& options, frontend::RunRequest& request,
                        std::vector<std::string>& left_out) {
  left_out.clear();
  if (std::string refusal = overwrite_refusal(options, protected_run_files(options)); !refusal.empty())
    return refusal;
  // The selection keeps this order: keys of the command line, then those of the keys file, then
  // the pending ones.
  std::vector<std::string> named = options.keys;
  if (options.keys_file)
    if (std::string error = read_keys_file(*options.keys_file, named); !error.empty()) return error;
  text::TextList keys(named);

  if (std::string error = open_run_database(options); !error.empty()) return error;
  // A working copy, which settle_acting_user may change; the name below and the request must
  // therefore take it after that call.
  std::string user = options.user;
  if (std::string refusal = settle_acting_user("run", options.user_named, options.app, user);
      !refusal.empty())
    return refusal;
  std::string user_name = options.user_name_given ? options.user_name : user;
  // The limit holds for the name given and for the user code standing in for it: 30 bytes pass, 31
  // are refused.
  if (user_name.size() > 30)
    return "kmp27: --user-name: el código de usuario pasa de 30 caracteres; dé --user-name";

  std::string company;
  if (std::string error = run_company(options, company); !error.empty()) return error;
  if (options.pending)
    if (std::string error = select_pending(options, company, keys, left_out); !error.empty()) return error;
  // The last key has been added by now, and the list is kept for the whole run.
  keys.shrink_to_fit();

  // The device dialog starts from what the process's last run chose.
  request = {.database = options.db,
             .company = company,
             .user = user,
             .user_name = user_name,
             .application = options.app,
             .keys = std::move(keys),
             .reprint = options.reprint,
             .device = frontend::WQN(),
             .front_end = request.front_end};
  dk71::set_first_checks(options.first_checks);

  if (options.journal) {
    std::string reason;
    if (!journal::open(*options.journal, kProgramVersion, reason))
      return "kmp27: --journal: no se puede crear " + *options.journal + ": " + reason;
  }
  return {};
}

}  // namespace kmp27::app
