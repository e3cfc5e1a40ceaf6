/*
 * Opens, locks, measures, copies and appends to the file that a TextFile names. open() leaves a
 * locked descriptor in file.fd, which add() requires and bytes() prefers; copying and removing go
 * by path. copy() delivers a single file through AtomicOutput, while StagedCopies serves a batch:
 * stage() each file, sync() once, then place() each, with the temporary names rebuilt from one
 * shared mark.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "atomic_output.h"

namespace kmp27::files {
namespace {

std::string path_of(const TextFile& file) {
  return native_path(file.name.view());
}

// The lock belongs to this open of the file, not to the process, so a second open here conflicts
// too. Start and length stay 0, which covers the file however far it grows, and a conflicting lock
// fails at once instead of waiting.
int lock_whole(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

int write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return 0;
}

// Every byte the descriptor reads, into the output; stops at the first failure.
void copy_into(int in, AtomicOutput& out) {
  char buf[65536];
  while (out.error() == 0) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Recorded in the output, a failed read makes its later commit or stage refuse a partial copy.
    if (n < 0) out.fail(errno);
    if (n <= 0) break;
    out.write(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

}  // namespace

TextFile::~TextFile() {
  close(*this);
}

bool exists(std::string_view path) {
  struct stat st {};
  return ::stat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int open(TextFile& file, OpenMode mode) {
  // Closing first drops the old lock, and leaves fd at -1 if this open fails.
  close(file);
  const bool update = mode == OpenMode::Update;
  const int fd = ::open(path_of(file).c_str(), (update ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return errno;
  if (const int err = lock_whole(fd, update ? F_WRLCK : F_RDLCK); err != 0) {
    ::close(fd);
    return err;
  }
  file.fd = fd;
  return 0;
}

void close(TextFile& file) {
  if (file.fd >= 0) ::close(file.fd);  // closing the descriptor releases its OFD lock
  file.fd = -1;
}

int remove(const TextFile& file) {
  return ::unlink(path_of(file).c_str()) == 0 ? 0 : errno;
}

int create(const TextFile& file) {
  const int fd = ::open(path_of(file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return ::close(fd) == 0 ? 0 : errno;
}

std::int64_t bytes(const TextFile& file) {
  struct stat st {};
  // An open descriptor still measures the file it opened after its name has been replaced.
  const int rc = file.fd >= 0 ? ::fstat(file.fd, &st) : ::stat(path_of(file).c_str(), &st);
  return rc == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

int copy(const TextFile& file, std::string_view target) {
  const int in = ::open(path_of(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  AtomicOutput out(target);
  copy_into(in, out);
  ::close(in);
  out.commit();
  return out.error();
}

StagedCopies::StagedCopies() : mark_(batch_mark()) {}

std::string StagedCopies::staged_name(std::string_view target) const {
  return marked_name(output_target(target), mark_);
}

int StagedCopies::stage(const TextFile& file, std::string_view target) {
  const std::string from = path_of(file);
  const std::string staged = staged_name(target);
  if (::link(from.c_str(), staged.c_str()) != 0) {
    // The mark fixes the staged name, so there is no other name to try.
    if (errno == EEXIST) return EEXIST;
    // Another file system, or one without links: the bytes are copied, and a copy's own failure is
    // the one reported.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    AtomicOutput out(target);
    copy_into(in, out);
    ::close(in);
    std::string temporary;
    if (!out.stage(temporary)) return out.error();
    // AtomicOutput chose its own temporary name; place() and remove() look for the marked one.
    if (::rename(temporary.c_str(), staged.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return error;
    }
  }
  struct stat st {};
  if (::stat(staged.c_str(), &st) != 0) {
    const int error = errno;
    ::unlink(staged.c_str());
    return error;
  }
  file_systems_.emplace(st.st_dev, std::filesystem::path(staged).parent_path().string());
  return 0;
}

int StagedCopies::sync() const {
  for (const auto& [device, folder] : file_systems_)
    if (const int error = sync_file_system(folder); error != 0) return error;
  return 0;
}

// The staged name is derived again, so staged_for must be the target that stage() was given.
int StagedCopies::place(std::string_view staged_for, std::string_view target) const {
  return files::place(staged_name(staged_for), output_target(target));
}

void StagedCopies::remove(std::string_view staged_for) const {
  ::unlink(staged_name(staged_for).c_str());
}

int add(TextFile& file) {
  if (file.fd < 0) return EBADF;
  std::string line(file.STRING.trimmed());
  line += "\r\n";
  // Reading or writing may have moved the offset, so each record first seeks the end.
  if (::lseek(file.fd, 0, SEEK_END) < 0) return errno;
  return write_all(file.fd, line.data(), line.size());
}

}  // namespace kmp27::files
