// The end of a movement's preparation, from its numbers to its page. A first printing's numbers
// and its page are one unit: the page image is written inside the movement's transaction, and
// either the transaction commits and the page is passed on, or both are undone and the user is
// told why. A reprint writes nothing and prints only a check that still stands
// (reprint_refusal.h).
#pragma once

#include "voucher/preparation.h"

namespace kmp27::voucher {

// The page fields before the numbers are filled and the movement is in the MBC buffer, locked.
// True when its page was passed on.
bool print_first_printing(Preparation& state);
bool print_reprint(Preparation& state);

}  // namespace kmp27::voucher
