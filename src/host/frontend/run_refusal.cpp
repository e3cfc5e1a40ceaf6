/*
 * Keeps the first non-empty refusal reason in the open run's outcome; outside a run it is dropped.
 */
#include "frontend/run_refusal.h"

#include <string>

#include "frontend/run_scope.h"

namespace kmp27::frontend {

void refuse_run(std::string_view reason) {
  tell_outcome([reason](RunOutcome& outcome) {
    if (outcome.refusal.empty()) outcome.refusal = reason;
  });
}

}  // namespace kmp27::frontend
