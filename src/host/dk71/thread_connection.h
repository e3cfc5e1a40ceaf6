// This thread's connection to the database set with set_database(), opened on first use and
// opened again when the database or the lock timeout changed.
#pragma once

#include "dk71/backend.h"

namespace kmp27::dk71 {

// Null with `error` set when the database cannot be reached.
Connection* thread_connection(DbError& error);

}  // namespace kmp27::dk71
