// A run's name is its kind of lock and the lock's number, then the process and the time it began:
// "s12345-678-20240301T101500" (SQLite) or "p987654321-678-..." (PostgreSQL). Only the lock tells
// whether the run lives; the rest keeps names apart when a lock number comes round again.
#include "dk71/run_presence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "dk71/backend.h"
#include "dk71/error_state.h"
#include "dk71/sqlite_files.h"
#include "dk71/thread_connection.h"

namespace kmp27::dk71 {
namespace {

// Past the bytes of the movement locks (movement_lock.cpp), so that no movement's lock is ever
// taken for a run's.
constexpr off_t kFirstRunByte = off_t{1} << 20;
// Run numbers go from 0 to 65535, so the locks take the 65536 bytes from offset 1048576 on.
// run_alive refuses greater numbers by the same limit.
constexpr std::uint32_t kRunBytes = 1u << 16;
// The class of the two-key advisory locks of runs: apart from the one-key locks of movements.
constexpr std::int64_t kRunLockClass = 0x4B4D5052;  // "KMPR"
// How many random numbers are tried before giving up, since one may be in use by another run.
constexpr int kTries = 64;

// The mutex guards every other member. An empty name means that no run is begun; a begun run holds
// its lock through the descriptor or the connection, which must stay open as long as the run
// lasts.
struct Presence {
  std::mutex mutex;
  std::string name;
  std::string url;
  int fd = -1;                             // SQLite: the side file, holding the run's byte
  std::unique_ptr<Connection> connection;  // PostgreSQL: the session holding the run's lock
};
Presence presence;

// Gives 0 to below - 1, so below must be at least 1. The generator is shared and has no lock of
// its own: its callers hold the presence mutex.
std::uint32_t random_number(std::uint32_t below) {
  static std::mt19937 random(std::random_device{}());
  return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random);
}

std::string started_name(char kind, std::uint32_t number) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
  return kind + std::to_string(number) + "-" + std::to_string(::getpid()) + "-" + stamp;
}

// The lock number in a run's name, when it is one of `kind`.
std::optional<std::uint32_t> lock_number(std::string_view run, char kind) {
  // For kind 's', "s12345-678-x" and "s12345" both give 12345, while "s", "s12x" and a number too
  // great for 32 bits give nothing.
  if (run.size() < 2 || run.front() != kind) return std::nullopt;
  std::uint32_t number = 0;
  const char* const end = run.data() + run.size();
  const auto result = std::from_chars(run.data() + 1, end, number);
  if (result.ec != std::errc() || (result.ptr != end && *result.ptr != '-')) return std::nullopt;
  return number;
}

// Sets or tests a lock on one byte. The struct is zeroed because the F_OFD commands require l_pid
// to be 0. With F_OFD_SETLK, true means that the lock was taken. F_OFD_GETLK takes none: the
// kernel writes F_UNLCK into l_type when nothing stands in the way, so true then means that the
// byte is free.
bool byte_lock(int fd, short type, off_t offset, int command) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  return ::fcntl(fd, command, &lock) == 0 && (command != F_OFD_GETLK || lock.l_type == F_UNLCK);
}

int open_side_file(const std::string& database_file, DbError& status) {
  const std::string path = lock_side_file(database_file);
  // O_CLOEXEC keeps the descriptor from programs this process starts, which would otherwise hold
  // the run's lock after its end. The caller closes the descriptor.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) status.message = "no se pudo abrir " + path + ": " + std::strerror(errno);
  return fd;
}

// Called with the presence mutex held. The name is made only once the lock is held, and the
// descriptor stays open, since closing it would drop the lock.
DbError begin_on_file(const std::string& database_file) {
  DbError status;
  presence.fd = open_side_file(database_file, status);
  if (presence.fd < 0) return status;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::uint32_t number = random_number(kRunBytes);
    if (byte_lock(presence.fd, F_WRLCK, kFirstRunByte + number, F_OFD_SETLK)) {
      presence.name = started_name('s', number);
      return {};
    }
    // These two codes mean that another run holds the byte, so another number is tried; any other
    // failure would meet every number alike.
    if (errno != EAGAIN && errno != EACCES) break;
  }
  ::close(presence.fd);
  presence.fd = -1;
  return {"no se pudo registrar la corrida en el archivo de bloqueos: " + std::string(std::strerror(errno))};
}

// Does not wait: a lock held by another session gives got = false without an error. PostgreSQL
// counts the times a session takes a lock, so each one got needs its own release.
DbError try_advisory(Connection& connection, std::uint32_t number, bool& got) {
  const Value key[] = {kRunLockClass, std::int64_t{number}};
  std::vector<std::vector<Value>> rows;
  const DbError error = query_rows(
      connection, "SELECT pg_try_advisory_lock(CAST(? AS integer), CAST(? AS integer))", key, rows);
  got = error.ok() && !rows.empty() && value_integer(rows.front().at(0)) == 1;
  return error;
}

DbError release_advisory(Connection& connection, std::uint32_t number) {
  const Value key[] = {kRunLockClass, std::int64_t{number}};
  return execute(connection, "SELECT pg_advisory_unlock(CAST(? AS integer), CAST(? AS integer))", key);
}

DbError begin_in_session(const std::string& url) {
  DbError error;
  presence.connection = connect(url, {.lock_timeout = lock_timeout(), .create = false}, error);
  for (int attempt = 0; presence.connection && attempt < kTries; ++attempt) {
    // The numbers stay below 2147483647, within the signed 32-bit integer that the lock's second
    // key is cast to.
    const std::uint32_t number = random_number(INT32_MAX);
    bool got = false;
    if (error = try_advisory(*presence.connection, number, got); !error.ok()) break;
    if (got) {
      presence.name = started_name('p', number);
      return {};
    }
  }
  presence.connection.reset();
  return {"no se pudo registrar la corrida en el servidor: " + database_message(error)};
}

}  // namespace

DbError begin_run_presence() {
  // Comes before the guard because it locks the same mutex, which is not recursive: called after
  // it, it would deadlock. It also lets go of an earlier run, so a process has one at a time.
  end_run_presence();
  const std::lock_guard lock(presence.mutex);
  presence.url = current_database();
  if (const std::optional<std::string> file = sqlite_file(presence.url)) return begin_on_file(*file);
  return begin_in_session(presence.url);
}

void end_run_presence() {
  const std::lock_guard lock(presence.mutex);
  // Closing the descriptor, or below the session, is what releases the lock; there is no unlock of
  // its own.
  if (presence.fd >= 0) ::close(presence.fd);
  presence.fd = -1;
  presence.connection.reset();
  presence.name.clear();
}

std::string current_run() {
  const std::lock_guard lock(presence.mutex);
  return presence.name;
}

DbError run_alive(std::string_view run, bool& alive) {
  alive = false;
  const std::lock_guard lock(presence.mutex);
  // The own run is known by its name, because the lock test cannot tell: a lock held through the
  // same open file does not conflict with itself, and the run would look dead.
  if (!presence.name.empty() && run == presence.name) {
    alive = true;
    return {};
  }
  const std::string url = current_database();
  if (const std::optional<std::string> file = sqlite_file(url)) {
    const std::optional<std::uint32_t> number = lock_number(run, 's');
    if (!number || *number >= kRunBytes) return {};
    DbError status;
    // The run's own descriptor serves when it belongs to this database; otherwise one is opened
    // for this question. Closing that one leaves the run's lock in place, since the lock belongs
    // to the open file and not to the process.
    const int fd = presence.fd >= 0 && presence.url == url ? presence.fd : open_side_file(*file, status);
    if (fd < 0) return status;
    alive = !byte_lock(fd, F_WRLCK, kFirstRunByte + *number, F_OFD_GETLK);
    if (fd != presence.fd) ::close(fd);
    return {};
  }
  const std::optional<std::uint32_t> number = lock_number(run, 'p');
  if (!number) return {};
  DbError error;
  Connection* const connection = thread_connection(error);
  bool got = false;
  if (connection != nullptr) error = try_advisory(*connection, *number, got);
  // Getting the lock shows that nobody held it. It is given back at once, or this thread's session
  // would make the dead run look alive to others.
  if (error.ok() && got) error = release_advisory(*connection, *number);
  // After an error alive is false as well, so the caller must look at the error before trusting
  // the answer.
  alive = error.ok() && !got;
  return shown_failure(error);
}

}  // namespace kmp27::dk71
