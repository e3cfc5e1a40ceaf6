/*
 * Holds the process-wide database URL and lock timeout, which threads may read while another sets
 * them: the URL is copied under a mutex, the timeout is atomic.
 */
#include "dk71/connection_settings.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "dk71/dictionary.h"

namespace kmp27::dk71 {
namespace {

std::mutex url_mutex;
std::string database_url;
// Thirty seconds until set_lock_timeout() changes it.
std::atomic<std::chrono::milliseconds::rep> lock_timeout_ms{30000};

}  // namespace

std::string current_database() {
  const std::lock_guard lock(url_mutex);
  return database_url;
}

void set_database(std::string url) {
  const std::lock_guard lock(url_mutex);
  database_url = std::move(url);
}

void set_lock_timeout(std::chrono::milliseconds timeout) {
  lock_timeout_ms = timeout.count();
}

std::chrono::milliseconds lock_timeout() {
  return std::chrono::milliseconds(lock_timeout_ms.load());
}

}  // namespace kmp27::dk71
