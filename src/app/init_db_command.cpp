#include <string>

#include "check_register/check_register.h"
#include "commands.h"
#include "console_lines.h"
#include "database_url.h"
#include "db/connection.h"
#include "demo_database.h"
#include "dk71/database.h"

namespace kmp27::app {
namespace {

int failed(const InitDbOptions& options, const dk71::DbError& status) {
  // A newer schema's refusal names the database itself.
  const bool named = status.code == dk71::kNewerSchemaCode;
  tell_error("kmp27: init-db: " + (named ? "" : dk71::shown_database(options.db) + ": ") + status.message);
  return 1;
}

}  // namespace

int init_db_command(const InitDbOptions& options) {
  if (const dk71::DbError status = dk71::create_schema(options.db); !status.ok())
    return failed(options, status);
  std::string summary = "kmp27: init-db: schema ready in " + dk71::shown_database(options.db);
  if (options.demo) {
    const dk71::DbError status =
        write_demo(options.db, options.login, logo_folder(options.db).string(), options.replace_demo);
    if (!status.ok()) return failed(options, status);
    summary += "; demo company written (user " + options.login + " and DEMO may run KMP27)";
  }
  if (options.movements > 0) {
    if (const dk71::DbError status = add_movements(options.db, options.movements); !status.ok())
      return failed(options, status);
    summary += "; " + std::to_string(options.movements) + " movements added";
  }
  std::size_t entered = 0, left_out = 0;
  if (const dk71::DbError status = dk71::take_over_numbered_movements(options.db, entered, left_out);
      !status.ok())
    return failed(options, status);
  if (entered > 0)
    summary += "; " + std::to_string(entered) + " numbered movements taken over into the check register";
  if (left_out > 0)
    summary += "; " + std::to_string(left_out) +
               " numbered movements left out of it (a check number that is no number, or one another "
               "movement holds)";
  tell_result(summary);
  return 0;
}

}  // namespace kmp27::app
