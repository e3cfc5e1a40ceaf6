// A movement is prepared by one run at a time: a run holds the movement's lock from its fetch to
// its last numbering statement. Other movements are never blocked by it.
#pragma once

#include <string_view>

namespace kmp27::dk71 {

// Takes this thread's lock on the movement key (trailing blanks ignored), waiting up to
// lock_timeout() for a run that holds it; a lock this thread held before is released first.
// False with the error state set when the wait ran out or the lock could not be taken.
bool lock_movement(std::string_view key);
// Releases this thread's movement lock; nothing when none is held.
void unlock_movement();

}  // namespace kmp27::dk71
