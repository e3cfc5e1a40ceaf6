/*
 * Records the first delivery failure in the open run's outcome, converted to UTF-8, and does so
 * before the message box waits for the user.
 */
#include "frontend/delivery.h"

#include "frontend/front_end.h"
#include "frontend/run_scope.h"
#include "text/cp1252.h"

namespace kmp27::frontend {

void note_undelivered(std::string_view text) {
  tell_outcome([text](RunOutcome& outcome) {
    if (outcome.undelivered) return;
    outcome.undelivered = true;
    outcome.undelivered_reason = text::utf8_from_1252(text);
  });
}

void report_undelivered(std::string_view text) {
  note_undelivered(text);
  message_box(text, "Imprimir");
}

}  // namespace kmp27::frontend
