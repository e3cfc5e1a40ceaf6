#include "report/page_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kmp27::report {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "kmp27-pages-";
constexpr const char* kOwner = ".owner";
// A folder without its lock file may be one that another run has only just made.
constexpr auto kLockless = std::chrono::minutes(10);

bool lock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// A folder of ours whose run has ended: its lock can be taken, or it has had none for long.
bool abandoned(const fs::path& folder) {
  const int fd = ::open((folder / kOwner).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    std::error_code error;
    const auto changed = fs::last_write_time(folder, error);
    return !error && fs::file_time_type::clock::now() - changed > kLockless;
  }
  const bool free = lock(fd);
  ::close(fd);
  return free;
}

void remove_abandoned(const std::string& base) {
  std::error_code error;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    if (!it->path().filename().string().starts_with(kPrefix) || !it->is_directory(error)) continue;
    if (abandoned(it->path())) fs::remove_all(it->path(), error);
  }
}

}  // namespace

std::string make_private_folder(std::string& path, int& owner) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  remove_abandoned(base);
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    return "no se puede crear una carpeta para las imágenes de página en " + base + ": " +
           std::strerror(errno);
  }
  // The lock file takes its name only once it is locked: another run starting meanwhile must never
  // find it unlocked and take the new folder for an abandoned one.
  const std::string unlocked = pattern + "/" + kOwner + "-new";
  const int fd = ::open(unlocked.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || !lock(fd) || ::rename(unlocked.c_str(), (pattern + "/" + kOwner).c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return "no se puede bloquear la carpeta de las imágenes de página en " + base + ": " + reason;
  }
  path = std::move(pattern);
  owner = fd;
  return {};
}

std::string remove_folder(const std::string& path, int& owner) {
  std::error_code error;
  fs::remove_all(path, error);
  if (owner >= 0) ::close(owner);
  owner = -1;
  if (error) return "no se pueden borrar las imágenes de página en " + path + ": " + error.message();
  return {};
}

}  // namespace kmp27::report
