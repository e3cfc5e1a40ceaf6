/*
 * Remembers in one process-wide flag that output was lost; the flag is set before the message box
 * opens and stays until cleared.
 */
#include "frontend/delivery.h"

#include <atomic>

#include "frontend/front_end.h"

namespace kmp27::frontend {
namespace {

std::atomic<bool> failed{false};

}  // namespace

void report_undelivered(std::string_view text) {
  failed = true;
  message_box(text, "Imprimir");
}

bool undelivered() {
  return failed;
}

void clear_undelivered() {
  failed = false;
}

}  // namespace kmp27::frontend
