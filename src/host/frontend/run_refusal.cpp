/*
 * Keeps one refusal reason for the process behind a mutex: the first non-empty reason stays until
 * it is cleared, and readers get a copy.
 */
#include "frontend/run_refusal.h"

#include <mutex>

namespace kmp27::frontend {
namespace {

std::mutex mutex;
std::string refusal;

}  // namespace

void refuse_run(std::string_view reason) {
  const std::lock_guard lock(mutex);
  if (refusal.empty()) refusal = reason;
}

std::string run_refusal() {
  const std::lock_guard lock(mutex);
  return refusal;
}

void clear_run_refusal() {
  const std::lock_guard lock(mutex);
  refusal.clear();
}

}  // namespace kmp27::frontend
