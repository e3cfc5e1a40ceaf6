#include "frontend/delivery.h"

#include <mutex>

#include "frontend/front_end.h"

namespace kmp27::frontend {
namespace {

std::mutex mutex;
bool failed = false;
std::string first_reason;

}  // namespace

void report_undelivered(std::string_view text) {
  note_undelivered(text);
  message_box(text, "Imprimir");
}

void note_undelivered(std::string_view text) {
  const std::lock_guard lock(mutex);
  if (!failed) first_reason = text;
  failed = true;
}

bool undelivered() {
  const std::lock_guard lock(mutex);
  return failed;
}

std::string undelivered_reason() {
  const std::lock_guard lock(mutex);
  return first_reason;
}

void clear_undelivered() {
  const std::lock_guard lock(mutex);
  failed = false;
  first_reason.clear();
}

}  // namespace kmp27::frontend
