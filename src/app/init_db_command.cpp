/*
 * Prepares a database for check runs: creates the tables, writes the demo company and generated
 * movements if asked, and enters already numbered movements in the check register. The schema
 * comes first because the later steps write into its tables. The first failure ends the command
 * with code 1, and nothing here undoes the steps before it. The summary grows with each step that
 * succeeds and is told once, at the end.
 */
#include <string>

#include "check_register/check_register.h"
#include "commands.h"
#include "console_lines.h"
#include "database_url.h"
#include "db/connection.h"
#include "demo_database.h"
#include "dk71/database.h"
#include "text/counted.h"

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
  std::string summary = "kmp27: init-db: tablas listas en " + dk71::shown_database(options.db);
  if (options.demo) {
    const dk71::DbError status =
        write_demo(options.db, options.login, logo_folder(options.db).string(), options.replace_demo);
    if (!status.ok()) return failed(options, status);
    summary +=
        "; compañía de demostración escrita (el usuario " + options.login + " y DEMO pueden correr KMP27)";
  }
  // Zero means no generated movements were asked for. This follows the demo step, so the movements
  // are added after --replace-demo has done its work.
  if (options.movements > 0) {
    if (const dk71::DbError status = add_movements(options.db, options.movements); !status.ok())
      return failed(options, status);
    summary += "; " + text::counted(static_cast<std::size_t>(options.movements), "movimiento añadido",
                                    "movimientos añadidos");
  }
  // Runs without --demo or --movements too, so repeating init-db on an existing database also
  // covers its numbered movements. Coming last, it follows the movements written above.
  std::size_t entered = 0, left_out = 0;
  if (const dk71::DbError status = dk71::take_over_numbered_movements(options.db, entered, left_out);
      !status.ok())
    return failed(options, status);
  if (entered > 0)
    summary += "; " + text::counted(entered, "movimiento numerado pasó", "movimientos numerados pasaron") +
               " al registro de cheques";
  if (left_out > 0)
    summary += "; " + text::counted(left_out, "movimiento numerado quedó", "movimientos numerados quedaron") +
               " fuera de él (un número de cheque que no es un número, o uno que tiene otro movimiento)";
  tell_result(summary);
  return 0;
}

}  // namespace kmp27::app
