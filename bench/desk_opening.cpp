/*
 * Installs the windows, then opens the database, then looks up the company, returning the first
 * error.
 */
#include "desk_opening.h"

#include "qt_windows.h"
#include "run_setup.h"

namespace kmp27::bench {

std::string open_desk_database(app::RunOptions& run) {
  app::install_qt_windows(run);
  if (std::string error = app::open_run_database(run); !error.empty()) return error;
  std::string company;
  if (std::string error = app::run_company(run, company); !error.empty()) return error;
  // Assigned only once the lookup has succeeded.
  run.company = company;
  return {};
}

}  // namespace kmp27::bench
