// This thread's connection to the database set with set_database(), opened on first use and
// opened again when the database or the lock timeout changed.
#pragma once

#include <string>

#include "dk71/backend.h"

namespace kmp27::dk71 {

// The URL set with set_database().
std::string current_database();

// Null with `error` set when the database cannot be reached.
Connection* thread_connection(DbError& error);

}  // namespace kmp27::dk71
