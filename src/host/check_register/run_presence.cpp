// A run's name is its kind of lock and the lock's number, then the process and the time it began:
// "s12345-678-20240301T101500" (SQLite) or "p987654321-678-..." (PostgreSQL). Only the lock tells
// whether the run lives; the rest keeps names apart when a lock number comes round again.
#include "check_register/run_presence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "db/connection.h"
#include "dk71/connection_settings.h"
#include "dk71/error_state.h"
#include "dk71/sqlite_files.h"
#include "dk71/thread_connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

// Past the bytes of the movement locks (movement_lock.cpp), so that no movement's lock is ever
// taken for a run's.
constexpr off_t kFirstRunByte = off_t{1} << 20;
constexpr std::uint32_t kRunBytes = 1u << 16;
// The class of the two-key advisory locks of runs: apart from the one-key locks of movements.
constexpr std::int64_t kRunLockClass = 0x4B4D5052;  // "KMPR"
constexpr int kTries = 64;

// 1 while a run may be alive: its two-key advisory lock is held by a session of this database, or
// the server started after the run (after_start()) and so lately that the run, whose session the
// restart ended, may still be taking its lock again (its watcher looks every kWatch).
constexpr std::string_view kRunMayLive =
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
    "objsubid = 2 AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND "
    "CAST(classid AS bigint) = ? AND CAST(objid AS bigint) = ?) OR "
    "(pg_postmaster_start_time() > CURRENT_TIMESTAMP - INTERVAL '5 seconds' AND "
    "EXTRACT(EPOCH FROM pg_postmaster_start_time()) >= ?) THEN 1 ELSE 0 END";
constexpr std::chrono::milliseconds kRetry{5};
constexpr std::chrono::milliseconds kWatch{50};

struct Presence {
  std::mutex mutex;
  std::string name;
  std::string url;
  int fd = -1;                             // SQLite: the side file, holding the run's byte
  std::unique_ptr<Connection> connection;  // PostgreSQL: the session holding the run's lock
  std::uint32_t number = 0;                // PostgreSQL: the lock's second key
  std::string ended;                       // why another run may have taken this one for ended
  std::thread watcher;                     // PostgreSQL: takes the lock again while the run waits
  std::condition_variable wake;
  bool stopping = false;
};
Presence presence;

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
  if (run.size() < 2 || run.front() != kind) return std::nullopt;
  std::uint32_t number = 0;
  const char* const end = run.data() + run.size();
  const auto result = std::from_chars(run.data() + 1, end, number);
  if (result.ec != std::errc() || (result.ptr != end && *result.ptr != '-')) return std::nullopt;
  return number;
}

// A time surely after the run named `run` began: the end of the second its name gives, in seconds
// since the epoch; 0 when the name gives no time.
std::int64_t after_start(std::string_view run) {
  const std::size_t dash = run.rfind('-');
  std::tm local{};
  if (dash == std::string_view::npos ||
      ::strptime(std::string(run.substr(dash + 1)).c_str(), "%Y%m%dT%H%M%S", &local) == nullptr)
    return 0;
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  return time < 0 ? 0 : static_cast<std::int64_t>(time) + 1;
}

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
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) status.message = "no se pudo abrir " + path + ": " + std::strerror(errno);
  return fd;
}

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
    if (errno != EAGAIN && errno != EACCES) break;
  }
  ::close(presence.fd);
  presence.fd = -1;
  return {"no se pudo registrar la corrida en el archivo de bloqueos: " + std::string(std::strerror(errno))};
}

DbError try_advisory(Connection& connection, std::uint32_t number, bool& got) {
  const Value key[] = {kRunLockClass, std::int64_t{number}};
  std::vector<std::vector<Value>> rows;
  const DbError error = query_rows(
      connection, "SELECT pg_try_advisory_lock(CAST(? AS integer), CAST(? AS integer))", key, rows);
  got = error.ok() && !rows.empty() && value_integer(rows.front().at(0)) == 1;
  return error;
}

// The lock again, on a new session; the ended session's lock may take a moment to go.
DbError retake_advisory(Connection& connection, std::uint32_t number, bool& got) {
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  for (;;) {
    const DbError error = try_advisory(connection, number, got);
    if (!error.ok() || got || std::chrono::steady_clock::now() >= deadline) return error;
    std::this_thread::sleep_for(kRetry);
  }
}

// Every register row of the run still taken by it and unsettled, read with the rows locked, so that
// another run's settling under way is waited for and seen.
DbError numbers_untouched(Connection& connection, const std::string& run, bool& untouched) {
  untouched = true;
  return in_write_transaction(connection, [&] {
    std::vector<std::vector<Value>> rows;
    const Value key[] = {run};
    const DbError error =
        query_rows(connection, "SELECT ESTADO, REVISADO FROM RCH WHERE CORRIDA = ? FOR UPDATE", key, rows);
    for (const std::vector<Value>& row : rows)
      untouched = untouched && text::trim_right(value_text(row.at(0))) == "TO" &&
                  text::trim_right(value_text(row.at(1))).empty();
    return error;
  });
}

// The ended session's lock taken again on a new one, kept only once the run's numbers are shown
// untouched.
bool renew_session(bool wait, std::string& why) {
  DbError error;
  std::unique_ptr<Connection> connection =
      wait ? connect_waiting(presence.url, error) : connect(presence.url, connect_options(), error);
  bool got = false;
  if (connection) error = retake_advisory(*connection, presence.number, got);
  if (!connection || !error.ok()) {
    // The same words as when the run's own connection cannot come back: to the user both are the
    // server lost, whichever of the two sessions noticed first.
    why = "se perdió la conexión con el servidor y no se pudo restablecer: " + database_message(error);
    return false;
  }
  if (!got) {
    presence.ended = "otra sesión tiene el bloqueo de la corrida";
    why = presence.ended;
    return false;
  }
  bool untouched = true;
  if (error = numbers_untouched(*connection, presence.name, untouched); !error.ok()) {
    why = "no se pudo comprobar en RCH que los cheques de la corrida siguen tomados: " +
          database_message(error);
    return false;
  }
  if (!untouched) {
    presence.ended =
        "mientras la corrida perdió su sesión con el servidor, otra corrida la dio por terminada y "
        "resolvió cheques suyos";
    why = presence.ended;
    return false;
  }
  presence.connection = std::move(connection);
  return true;
}

// While the run waits for a person (the preview, a question), nothing of it uses the session: it
// is watched here, and made again as soon as the server takes connections, so that a run started
// meanwhile finds this one alive.
void watch_session() {
  std::unique_lock lock(presence.mutex);
  while (!presence.stopping) {
    if (presence.ended.empty() && presence.connection && presence.connection->session_lost()) {
      std::string why;
      renew_session(false, why);
    }
    presence.wake.wait_for(lock, kWatch, [] { return presence.stopping; });
  }
}

DbError begin_in_session(const std::string& url) {
  DbError error;
  presence.connection = connect(url, connect_options(), error);
  for (int attempt = 0; presence.connection && attempt < kTries; ++attempt) {
    const std::uint32_t number = random_number(INT32_MAX);
    bool got = false;
    if (error = try_advisory(*presence.connection, number, got); !error.ok()) break;
    if (got) {
      presence.name = started_name('p', number);
      presence.number = number;
      presence.stopping = false;
      presence.watcher = std::thread(watch_session);
      return {};
    }
  }
  presence.connection.reset();
  return {"no se pudo registrar la corrida en el servidor: " + database_message(error)};
}

}  // namespace

DbError begin_run_presence() {
  end_run_presence();
  const std::lock_guard lock(presence.mutex);
  presence.url = current_database();
  if (const std::optional<std::string> file = sqlite_file(presence.url)) return begin_on_file(*file);
  return begin_in_session(presence.url);
}

bool keep_run_presence(std::string& why) {
  why.clear();
  const std::lock_guard lock(presence.mutex);
  if (!presence.ended.empty()) {
    why = presence.ended;
    return false;
  }
  if (!presence.connection || !presence.connection->session_lost()) return true;
  return renew_session(true, why);
}

bool keep_run_alive(std::string& why, bool& renewed) {
  renewed = thread_session_lost();
  if (const DbError error = renew_lost_session(); !error.ok()) {
    why = "se perdió la conexión con el servidor y no se pudo restablecer: " + database_message(error);
    return false;
  }
  return keep_run_presence(why);
}

void end_run_presence() {
  {
    const std::lock_guard lock(presence.mutex);
    presence.stopping = true;
  }
  presence.wake.notify_all();
  if (presence.watcher.joinable()) presence.watcher.join();
  const std::lock_guard lock(presence.mutex);
  if (presence.fd >= 0) ::close(presence.fd);
  presence.fd = -1;
  presence.connection.reset();
  presence.name.clear();
  presence.number = 0;
  presence.ended.clear();
}

std::string current_run() {
  const std::lock_guard lock(presence.mutex);
  return presence.name;
}

DbError run_alive(std::string_view run, bool& alive) {
  alive = false;
  const std::lock_guard lock(presence.mutex);
  if (!presence.name.empty() && run == presence.name) {
    alive = true;
    return {};
  }
  const std::string url = current_database();
  if (const std::optional<std::string> file = sqlite_file(url)) {
    const std::optional<std::uint32_t> number = lock_number(run, 's');
    if (!number || *number >= kRunBytes) return {};
    DbError status;
    const int fd = presence.fd >= 0 && presence.url == url ? presence.fd : open_side_file(*file, status);
    if (fd < 0) {
      alive = true;
      return status;
    }
    alive = !byte_lock(fd, F_WRLCK, kFirstRunByte + *number, F_OFD_GETLK);
    if (fd != presence.fd) ::close(fd);
    return {};
  }
  const std::optional<std::uint32_t> number = lock_number(run, 'p');
  if (!number) return {};
  DbError error;
  Connection* const connection = connection_for_statement(error);
  std::vector<std::vector<Value>> rows;
  const Value key[] = {kRunLockClass, std::int64_t{*number}, after_start(run)};
  if (connection != nullptr) error = query_rows(*connection, kRunMayLive, key, rows);
  alive = !error.ok() || rows.empty() || value_integer(rows.front().at(0)).value_or(1) != 0;
  return shown_failure(error);
}

}  // namespace kmp27::dk71
