#include "dk71/thread_connection.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "dk71/dictionary.h"
#include "dk71/file_objects.h"
#include "dk71/held_movement.h"
#include "dk71/read_ahead.h"
#include "dk71/schema.h"

namespace kmp27::dk71 {
namespace {

std::mutex url_mutex;
std::string database_url;
std::atomic<std::chrono::milliseconds::rep> lock_timeout_ms{30000};

std::string current_url() {
  const std::lock_guard lock(url_mutex);
  return database_url;
}

struct ThreadConnection {
  std::string url;
  std::unique_ptr<Connection> connection;
  std::chrono::milliseconds timeout{0};
};
thread_local ThreadConnection current;

}  // namespace

std::string current_database() {
  return current_url();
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

ConnectOptions connect_options(bool create) {
  return {.lock_timeout = lock_timeout(), .create = create, .own_tables = schema_table_names()};
}

Connection* thread_connection(DbError& error) {
  error = {};
  // Whatever the thread does with its connection now may change what was read ahead.
  forget_reads_ahead();
  const std::string url = current_url();
  if (current.connection && current.url != url) disconnect();
  if (!current.connection) {
    current.connection = connect(url, connect_options(), error);
    if (!current.connection) return nullptr;
    current.url = url;
    current.timeout = lock_timeout();
  }
  if (current.timeout != lock_timeout()) {
    current.timeout = lock_timeout();
    current.connection->set_lock_timeout(current.timeout);
  }
  return current.connection.get();
}

std::unique_ptr<Connection> connect_waiting(const std::string& url, DbError& error) {
  constexpr std::chrono::milliseconds kRetry{100};
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  for (;;) {
    std::unique_ptr<Connection> connection = connect(url, connect_options(), error);
    if (connection || std::chrono::steady_clock::now() >= deadline) return connection;
    std::this_thread::sleep_for(kRetry);
  }
}

bool thread_session_lost() {
  return current.connection && current.connection->session_lost();
}

DbError renew_lost_session() {
  return thread_session_lost() ? renew_connection() : DbError{};
}

DbError renew_connection() {
  const std::string url = current.connection ? current.url : current_url();
  disconnect();
  DbError error;
  current.connection = connect_waiting(url, error);
  if (!current.connection) return error;
  current.url = url;
  current.timeout = lock_timeout();
  return {};
}

void disconnect() {
  forget_reads_ahead();
  discard_result_sets();
  if (current.connection) session_ended(*current.connection);
  current.connection.reset();
  current.url.clear();
}

}  // namespace kmp27::dk71
