/*
 * Sets the process's database and lock timeout, then reads the schema's state and turns it into
 * one reason. The settings come first because schema_state takes no URL and works on the database
 * already set.
 */
#include "database_check.h"

#include <optional>
#include <vector>

#include "db/connection.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"

namespace kmp27::app {

std::string open_database(const std::string& url, std::chrono::milliseconds lock_timeout) {
  dk71::set_database(url);
  dk71::set_lock_timeout(lock_timeout);
  const std::string database = "base de datos " + dk71::shown_database(url) + ": ";
  std::vector<std::string> missing;
  std::optional<std::string> version;
  if (const dk71::DbError status = dk71::schema_state(missing, version); !status.ok())
    return database + status.message;
  // Another version's tables may be other than this program's: its version is what to tell.
  if (version)
    if (std::string refusal = dk71::schema_refusal(url, *version); !refusal.empty()) return refusal;
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return database + "faltan tablas del esquema (" + names + "); corra kmp27 init-db";
  }
  // With every table there but no version recorded, the schema is judged as version "1", and
  // schema_refusal decides whether that will do.
  return version ? std::string() : dk71::schema_refusal(url, "1");
}

}  // namespace kmp27::app
