// The complete voucher: every accounting line of a movement on plain paper, for the vouchers whose
// lines do not all fit the 24 rows of the check page's grid. The movement's header (voucher and
// check numbers, payee, date, amount), its lines in item order with their accounts' descriptions,
// and the totals of debits and credits, over as many letter pages as it takes, each page numbered.
#pragma once

#include <string>
#include <vector>

namespace kmp27::check_run {

// Writes the complete vouchers of the movements (keys in Windows-1252), each from a new page, into
// the page images `folder`/voucherNNN.wmf, and returns their paths; "" or the reason in `error`
// (a key with no movement among them). Reads through this thread's record buffers.
std::vector<std::string> write_complete_vouchers(const std::vector<std::string>& keys,
                                                 const std::string& folder, std::string& error);

}  // namespace kmp27::check_run
