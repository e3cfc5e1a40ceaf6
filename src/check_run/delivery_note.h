// A note of the checks a run delivered, kept beside a SQLite database from the moment its pages are
// out until the register records them. A run whose register could not record its delivery (a full
// disk, a register locked against changes), or that was killed in between, leaves it behind, so a
// later run tells those checks as delivered instead of guessing. A server database keeps none: a
// file on this machine says nothing to a run on another, which can only tell the delivery unknown.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check_register/check_register.h"
#include "check_run/page_checks.h"

namespace kmp27::check_run {

// The run's note, naming the checks of the first printings among `pages` whose page `reached` its
// destination (by the same position), written whole and synced on the database set with
// dk71::set_database(); the reason when it could not be (empty when written, or when the database
// has no place for one).
std::string note_delivery(std::string_view run, const PageChecks& pages, const std::vector<bool>& reached);
// The note gone once the register holds what it says.
void forget_delivery(std::string_view run);
// The checks the run's note names; nothing when it left none.
std::optional<std::set<dk71::CheckRef>> noted_delivery(std::string_view run);

}  // namespace kmp27::check_run
