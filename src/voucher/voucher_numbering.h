// First printings: the movement marked as printed, and the voucher's document number drawn from
// the series "PCIG" and written into the movement and all its accounting lines.
#pragma once

#include <string>
#include <string_view>

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Each returns whether the movement goes on: false once a failure is held (see fail() in
// database_errors.h).
bool update_status(Preparation& state);
// A series that gives no number refuses the movement: a voucher number made up in its place could
// be made up again by another run.
bool number_voucher(Preparation& state);

// The voucher number a reprint shows: digits only with at least 8 digits (leading zeros), never
// cut; any other stored number as it stands; blank stays blank.
std::string reprint_number(std::string_view stored);

}  // namespace kmp27::voucher
