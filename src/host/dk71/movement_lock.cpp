// SQLite: an OFD byte-range lock on one byte of a side file next to the database, at an offset
// taken from a hash of the key. OFD locks belong to the open file, so two threads or two
// processes conflict alike, and the system drops them when a run ends in any way.
// PostgreSQL: a session advisory lock on a 64-bit hash of the key, taken on the thread's own
// connection; the server drops it when the session ends in any way. It is polled with
// pg_try_advisory_lock, which never fails for want of the lock, so a wait that runs out leaves an
// open transaction of the connection intact.
#include "dk71/movement_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "dk71/connection_settings.h"
#include "dk71/dictionary.h"
#include "dk71/error_state.h"
#include "dk71/held_movement.h"
#include "dk71/read_ahead.h"
#include "dk71/session.h"
#include "dk71/sqlite_files.h"
#include "dk71/thread_connection.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

constexpr std::uint64_t kSlots = 1u << 20;
constexpr std::chrono::milliseconds kRetry{5};

struct HeldLock {
  int fd = -1;
  std::string path;
  off_t offset = -1;     // -1: no side-file lock held
  std::string movement;  // the key locked, when a lock is held (in the side file or the session's)
};
thread_local HeldLock held;

std::uint64_t key_hash(std::string_view key) {
  std::uint64_t hash = 1469598103934665603u;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return hash;
}

off_t slot(std::string_view key) {
  return static_cast<off_t>(key_hash(key) % kSlots);
}

bool set_lock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = held.offset;
  lock.l_len = 1;
  return ::fcntl(held.fd, F_OFD_SETLK, &lock) == 0;
}

MovementLocking fail(std::string_view text, std::string_view detail) {
  held.offset = -1;
  set_error(kFileSystemError, text, detail);
  return MovementLocking::failed;
}

MovementLocking in_use() {
  held.offset = -1;
  const char* const text = "tiempo de espera agotado: el movimiento está en uso por otro proceso";
  set_error(kFileSystemError, text, "");
  return MovementLocking::in_use;
}

MovementLocking lock_in_session(std::string_view key) {
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection == nullptr) {
    set_database_error(error);
    return MovementLocking::failed;
  }
  const std::int64_t lock_key = static_cast<std::int64_t>(key_hash(key));
  ReadsAhead reads = movement_reads(text::utf8_from_1252(key));
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  for (;;) {
    Statement lock[] = {{"SELECT pg_try_advisory_lock(?)", {lock_key}}};
    error = connection->run_together(lock, reads.statements);
    if (!error.ok()) {
      set_database_error(error);
      return MovementLocking::failed;
    }
    std::vector<Value> row;
    if (lock[0].rows && lock[0].rows->next(row, error) && value_integer(row.at(0)) == 1) break;
    if (std::chrono::steady_clock::now() >= deadline) return in_use();
    std::this_thread::sleep_for(kRetry);
  }
  // Read once the lock was held: what a run that held it before recorded is read with them.
  keep_reads(reads);
  session().lock_holder = connection;
  session().lock_key = lock_key;
  held.movement = key;
  clear_error();
  return MovementLocking::held;
}

constexpr std::string_view kUnlock = "SELECT pg_advisory_unlock(?)";

void forget_session_lock() {
  session().lock_holder = nullptr;
  held.movement.clear();
}

// Fails only on a lost session, whose locks the server has dropped already.
void unlock_in_session() {
  DbError error;
  Connection* connection = connection_for_statement(error);
  if (connection != nullptr && connection == session().lock_holder) {
    const Value lock_key[] = {session().lock_key};
    static_cast<void>(execute(*connection, kUnlock, lock_key));
  }
  forget_session_lock();
}

bool open_side_file(const std::string& path) {
  if (held.fd >= 0 && held.path == path) return true;
  if (held.fd >= 0) ::close(held.fd);
  held = {};
  held.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (held.fd < 0) return false;
  held.path = path;
  return true;
}

}  // namespace

MovementLocking lock_movement(std::string_view key) {
  unlock_movement();
  const std::optional<std::string> database_file = sqlite_file(current_database());
  if (!database_file) return lock_in_session(text::trim_right(key));
  const std::string path = lock_side_file(*database_file);
  if (!open_side_file(path)) return fail("no se pudo abrir " + path, std::strerror(errno));
  held.offset = slot(text::trim_right(key));
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  while (!set_lock(F_WRLCK)) {
    if (errno != EAGAIN && errno != EACCES)
      return fail("no se pudo bloquear el movimiento", std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) return in_use();
    std::this_thread::sleep_for(kRetry);
  }
  held.movement = text::trim_right(key);
  clear_error();
  return MovementLocking::held;
}

void unlock_movement() {
  if (session().lock_holder != nullptr) unlock_in_session();
  if (held.offset < 0) return;
  set_lock(F_UNLCK);
  held.offset = -1;
  held.movement.clear();
}

DbError commit_releasing_movement(Connection& connection) {
  if (session().lock_holder == &connection) {
    const Value lock_key[] = {session().lock_key};
    const DbError error = connection.commit_then(kUnlock, lock_key);
    if (error.ok()) forget_session_lock();
    return error;
  }
  const DbError error = connection.commit();
  if (error.ok()) unlock_movement();
  return error;
}

std::optional<std::string> locked_movement() {
  if (session().lock_holder == nullptr && held.offset < 0) return std::nullopt;
  return held.movement;
}

}  // namespace kmp27::dk71
