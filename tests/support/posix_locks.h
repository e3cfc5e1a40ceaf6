// Who holds a POSIX record lock (fcntl F_SETLK, the kind SQLite takes) on a file, as another
// process meets it: F_GETLK never reports the asking process's own locks.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace kmp27::testing {

// The process whose lock a write lock over the whole file would meet; 0 when none, -1 when the
// file cannot be asked.
inline pid_t lock_holder(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const int asked = ::fcntl(fd, F_GETLK, &lock);
  ::close(fd);
  if (asked != 0) return -1;
  return lock.l_type == F_UNLCK ? 0 : lock.l_pid;
}

// The same asked by a child process, so that the caller's own locks are seen.
inline pid_t lock_holder_seen_by_a_child(const std::filesystem::path& path) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const pid_t holder = lock_holder(path);
    _exit(::write(fds[1], &holder, sizeof holder) == sizeof holder ? 0 : 1);
  }
  ::close(fds[1]);
  pid_t holder = -1;
  if (child < 0 || ::read(fds[0], &holder, sizeof holder) != sizeof holder) holder = -1;
  ::close(fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return holder;
}

}  // namespace kmp27::testing
