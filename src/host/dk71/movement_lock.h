// A movement is prepared by one run at a time: a run holds the movement's lock from its fetch to
// its last numbering statement. Other movements are never blocked by it. On PostgreSQL the round
// trip that takes the lock reads the movement's row, and the rows it names, ahead of the fetches
// that follow it (dk71/read_ahead.h). The commit of a work group lets go of the lock (on
// PostgreSQL in the commit's round trip); unlock_movement() then has nothing left to do.
#pragma once

#include <string_view>

namespace kmp27::dk71 {

enum class MovementLocking {
  held,    // this thread holds the movement's lock
  in_use,  // another run held it for all of lock_timeout()
  failed   // the lock could not be taken at all; the error state says why
};

// Takes this thread's lock on the movement key (trailing blanks ignored), waiting up to
// lock_timeout() for a run that holds it; a lock this thread held before is released first.
MovementLocking lock_movement(std::string_view key);
// Releases this thread's movement lock; nothing when none is held.
void unlock_movement();

}  // namespace kmp27::dk71
