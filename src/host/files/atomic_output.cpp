#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "native_path.h"
#include "protected_files.h"

namespace kmp27::files {
namespace {

namespace fs = std::filesystem;

// Room in a file name for the temporary name's own marks.
constexpr std::size_t kLongestStem = 200;
constexpr unsigned kAttempts = 100;

// This process's id and a count of the marks it made.
std::string process_mark() {
  static std::atomic<unsigned> made{0};
  return std::to_string(::getpid()) + "-" + std::to_string(made++);
}

std::string folder_of(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

AtomicOutput::AtomicOutput(std::string_view path) : target_(output_target(path)) {
  if (is_standard_output(path)) {
    // A descriptor of its own, so that closing it at the commit tells its errors and leaves the
    // standard output open.
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) fail(errno);
    return;
  }
  struct stat existing {};
  const std::string given = native_path(path);
  if (::stat(given.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    // A device, a pipe or a socket has no name to put a whole file under: it takes the bytes as
    // they come, each write checked, and is never replaced.
    fd_ = ::open(given.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    return;
  }
  const bool replaces = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  for (unsigned attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
    temporary_ = temporary_name(target_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    fail(errno);
    temporary_.clear();
    return;
  }
  // The file it replaces keeps its permissions.
  if (replaces && ::fchmod(fd_, existing.st_mode & 07777) != 0) fail(errno);
}

AtomicOutput::~AtomicOutput() {
  abandon();
}

bool AtomicOutput::write(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      fail(errno);
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return error_ == 0;
}

void AtomicOutput::fail(std::string reason) {
  if (error_ != 0) return;
  error_ = EIO;
  reason_ = reason.empty() ? std::strerror(EIO) : std::move(reason);
}

void AtomicOutput::fail(int error) {
  if (error_ != 0) return;
  error_ = error != 0 ? error : EIO;
  reason_ = std::strerror(error_);
}

bool AtomicOutput::commit() {
  if (fd_ < 0) fail(EBADF);
  if (error_ != 0) {
    abandon();
    return false;
  }
  // A device or a pipe cannot be synced (EINVAL); its bytes are written once each write returns.
  if (::fsync(fd_) != 0 && !(temporary_.empty() && errno == EINVAL)) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (error_ == 0 && temporary_.empty()) return true;
  if (error_ == 0)
    if (const int error = place(temporary_, target_); error != 0) fail(error);
  if (error_ != 0) {
    abandon();
    return false;
  }
  temporary_.clear();
  if (const int error = sync_folder(target_); error != 0) fail(error);
  return error_ == 0;
}

bool AtomicOutput::stage(std::string& temporary) {
  if (fd_ < 0 || temporary_.empty()) fail(EBADF);
  if (error_ == 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
  }
  if (error_ != 0) {
    abandon();
    return false;
  }
  temporary = std::move(temporary_);
  temporary_.clear();
  return true;
}

void AtomicOutput::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::string temporary_name(const std::string& target) {
  return marked_name(target, process_mark());
}

std::string marked_name(const std::string& target, std::string_view mark) {
  const fs::path path(target);
  const std::string stem = path.filename().string().substr(0, kLongestStem);
  return (path.parent_path() / ("." + stem + ".~" + std::string(mark))).string();
}

std::string batch_mark() {
  std::random_device random;
  char part[16];
  std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
  return process_mark() + "-" + part;
}

std::string output_target(std::string_view path) {
  return where_it_leads(native_path(path));
}

int place(const std::string& temporary, const std::string& target) {
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int sync_folder(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Some file systems cannot sync a folder at all; what they hold is as safe as they make it.
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

int sync_file_system(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::syncfs(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

bool write_stream(std::FILE* stream, std::string_view text, std::string& reason) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (written && std::fflush(stream) == 0 && std::ferror(stream) == 0) return true;
  reason = errno != 0 ? std::strerror(errno) : "falló la escritura";
  return false;
}

}  // namespace kmp27::files
