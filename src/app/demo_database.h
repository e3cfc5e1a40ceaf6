// Contents of `kmp27 init-db --demo` and `--movements N`, written into a database whose schema exists.
#pragma once

#include <string>

#include "dk71/database.h"

namespace kmp27::app {

// The demo company: banks, accounts, suppliers, payment forms, movements of every case the check run
// handles, permissions for `login` and "DEMO", the series "PCIG", and a logo image written into
// `logo_dir` whose absolute path is stored under "RPT:Logo". Where the demo company has movements
// already, they are replaced only when `replace_movements` is set; otherwise nothing is written
// and the message says how many there are.
dk71::DbError write_demo(const std::string& url, const std::string& login, const std::string& logo_dir,
                         bool replace_movements);

// `count` generated movements of the demo company for benchmarks and load tests.
dk71::DbError add_movements(const std::string& url, long count);

}  // namespace kmp27::app
