/*
 * Keeps the latest refusal reason behind a mutex; readers get a copy, which a later set cannot
 * change.
 */
#include "wqn55/refusal.h"

#include <mutex>
#include <utility>

#include "wqn55/wqn55.h"

namespace kmp27::wqn55 {
namespace {

std::mutex mutex;
std::string reason;

}  // namespace

void set_refusal(std::string why) {
  const std::lock_guard lock(mutex);
  reason = std::move(why);
}

std::string refusal() {
  const std::lock_guard lock(mutex);
  return reason;
}

}  // namespace kmp27::wqn55
