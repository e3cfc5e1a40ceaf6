/*
 * A kind is paid by check when the movement loop has a text for it.
 */
#include "check_run/paid_forms.h"

#include "voucher/movement_loop.h"

namespace kmp27::check_run {

bool pays_by_check(std::string_view kind) {
  return !voucher::payment_form_text(kind).empty();
}

}  // namespace kmp27::check_run
