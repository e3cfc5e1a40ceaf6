/*
 * Hands out the shared loop counters by name, as references into one array.
 */
#include "voucher/preparation.h"

namespace kmp27::voucher {

std::int32_t& counter(Preparation& state, Counter which) {
  return (*state.counters)[static_cast<std::size_t>(which)];
}

}  // namespace kmp27::voucher
