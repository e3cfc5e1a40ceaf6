// Which database every thread connects to, and how long its statements wait for a lock: set by the
// host (dk71/dictionary.h), read by each thread's session.
#pragma once

#include <string>

namespace kmp27::dk71 {

// The URL set with set_database().
std::string current_database();

}  // namespace kmp27::dk71
