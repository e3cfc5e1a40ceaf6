// The selection: every queued movement that can be printed gets its page, in queue order.
#pragma once

#include "voucher/preparation.h"

namespace kmp27::voucher {

void run_selection(Preparation& state);

// The payment-form text for a kind letter (trailing blanks removed, any case); empty for a kind
// that is not paid by this run.
std::string_view payment_form_text(std::string_view kind);

}  // namespace kmp27::voucher
