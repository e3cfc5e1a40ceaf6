// Inside the dictionary: the writes of an open work group share one transaction.
#pragma once

#include <functional>

#include "db/connection.h"

namespace kmp27::dk71 {

// Runs `write` on the connection. While a work group is open it runs inside the group's
// transaction (begun by the first write), and a failure marks the whole group lost; otherwise it
// runs as it stands.
DbError grouped_write(Connection& connection, const std::function<DbError()>& write);

}  // namespace kmp27::dk71
