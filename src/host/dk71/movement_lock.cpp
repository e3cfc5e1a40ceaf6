// SQLite: an OFD byte-range lock on one byte of a side file next to the database, at an offset
// taken from a hash of the key. OFD locks belong to the open file, so two threads or two
// processes conflict alike, and the system drops them when a run ends in any way.
#include "dk71/movement_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "dk71/dictionary.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

constexpr std::uint64_t kSlots = 1u << 20;
constexpr std::chrono::milliseconds kRetry{5};

struct HeldLock {
  int fd = -1;
  std::string path;
  off_t offset = -1;  // -1: nothing held
};
thread_local HeldLock held;

off_t slot(std::string_view key) {
  std::uint64_t hash = 1469598103934665603u;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return static_cast<off_t>(hash % kSlots);
}

bool set_lock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = held.offset;
  lock.l_len = 1;
  return ::fcntl(held.fd, F_OFD_SETLK, &lock) == 0;
}

bool fail(std::string_view text, std::string_view detail) {
  held.offset = -1;
  set_error(kFileSystemError, text, detail);
  return false;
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

bool lock_movement(std::string_view key) {
  unlock_movement();
  const std::string url = current_database();
  if (url.starts_with("postgresql:") || url.starts_with("postgres:"))
    return fail("los bloqueos de movimientos en PostgreSQL aún no están soportados", "");
  const std::string path = (url.starts_with("sqlite:") ? url.substr(7) : url) + ".locks";
  if (!open_side_file(path)) return fail("no se pudo abrir " + path, std::strerror(errno));
  held.offset = slot(text::trim_right(key));
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout();
  while (!set_lock(F_WRLCK)) {
    if (errno != EAGAIN && errno != EACCES)
      return fail("no se pudo bloquear el movimiento", std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline)
      return fail("tiempo de espera agotado: el movimiento está en uso por otro proceso", "");
    std::this_thread::sleep_for(kRetry);
  }
  clear_error();
  return true;
}

void unlock_movement() {
  if (held.offset < 0) return;
  set_lock(F_UNLCK);
  held.offset = -1;
}

}  // namespace kmp27::dk71
