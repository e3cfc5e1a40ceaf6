/*
 * Keeps one record of the open run behind a mutex: RunScope fills it, its destructor clears it,
 * and the free functions reach it from whatever thread they run on. The scope holds plain
 * pointers, so the front end and the outcome must outlive it.
 */
#include "frontend/run_scope.h"

#include <mutex>

namespace kmp27::frontend {
namespace {

// The services a run calls tell it from whatever thread they run on.
struct OpenRun {
  FrontEnd* front_end = nullptr;
  BeforeAsking before_asking = nullptr;
  RunOutcome* outcome = nullptr;
  std::size_t told = 0;
};

std::mutex mutex;
OpenRun open;

}  // namespace

RunScope::RunScope(FrontEnd& front_end, BeforeAsking before_asking, RunOutcome& outcome) {
  const std::lock_guard lock(mutex);
  open = {&front_end, before_asking, &outcome, 0};
}

RunScope::~RunScope() {
  const std::lock_guard lock(mutex);
  open = {};
}

FrontEnd* run_front_end() {
  const std::lock_guard lock(mutex);
  return open.front_end;
}

void before_asking() {
  BeforeAsking hook = nullptr;
  {
    const std::lock_guard lock(mutex);
    if (open.front_end == nullptr) return;
    hook = open.before_asking;
    ++open.told;
  }
  // Runs after the lock is released, so a hook that calls tell_outcome or messages_told does not
  // block on this same mutex.
  if (hook != nullptr) hook();
}

std::size_t messages_told() {
  const std::lock_guard lock(mutex);
  return open.told;
}

void tell_outcome(const std::function<void(RunOutcome&)>& tell) {
  const std::lock_guard lock(mutex);
  if (open.outcome != nullptr) tell(*open.outcome);
}

}  // namespace kmp27::frontend
