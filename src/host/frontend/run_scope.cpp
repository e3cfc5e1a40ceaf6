#include "frontend/run_scope.h"

#include <mutex>

#include "frontend/delivery.h"
#include "frontend/run_refusal.h"
#include "text/cp1252.h"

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
  if (hook != nullptr) hook();
}

std::size_t messages_told() {
  const std::lock_guard lock(mutex);
  return open.told;
}

void refuse_run(std::string_view reason) {
  const std::lock_guard lock(mutex);
  if (open.outcome != nullptr && open.outcome->refusal.empty()) open.outcome->refusal = reason;
}

void note_undelivered(std::string_view text) {
  const std::lock_guard lock(mutex);
  if (open.outcome == nullptr || open.outcome->undelivered) return;
  open.outcome->undelivered = true;
  open.outcome->undelivered_reason = text::utf8_from_1252(text);
}

void report_undelivered(std::string_view text) {
  note_undelivered(text);
  message_box(text, "Imprimir");
}

}  // namespace kmp27::frontend
