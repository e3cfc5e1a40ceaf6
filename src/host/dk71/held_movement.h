// This thread's movement lock as the dictionary's own parts see it.
#pragma once

#include <optional>
#include <string>

#include "db/connection.h"

namespace kmp27::dk71 {

// The key of the movement whose lock this thread holds, without trailing blanks; nothing when it
// holds none.
std::optional<std::string> locked_movement();

// Commits the transaction of the connection and lets go of this thread's movement lock, the
// movement's last numbering statement being behind it: in the commit's own round trip when the lock
// is held in that connection's session. A commit that fails keeps the lock.
DbError commit_releasing_movement(Connection& connection);

}  // namespace kmp27::dk71
