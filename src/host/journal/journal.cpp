#include "journal/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "journal/json_string.h"
#include "text/cp1252.h"

namespace kmp27::journal {
namespace {

std::mutex journal_mutex;
int journal_fd = -1;
std::string journal_path;
bool journal_failed = false;

// Told once, at the first failure: the events after it are not written.
void fail(const std::string& reason) {
  journal_failed = true;
  const std::string line = "kmp27: --journal: cannot write " + journal_path + ": " + reason;
  std::fprintf(stderr, "%s\n", text::terminal_text(line).c_str());
  std::fflush(stderr);
}

// The whole line in one write, so that a process ending right after this leaves it whole. A file
// that takes only part of it has that part cut off again.
void write_line(int fd, std::string_view line) {
  const off_t start = ::lseek(fd, 0, SEEK_END);
  ssize_t n = 0;
  do n = ::write(fd, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(line.size())) return;
  if (n < 0) return fail(std::strerror(errno));
  std::string reason = "the file took only " + std::to_string(n) + " of the " + std::to_string(line.size()) +
                       " bytes of a line";
  if (start < 0 || ::ftruncate(fd, start) != 0)
    reason += ", and that part could not be cut off: " + std::string(std::strerror(errno));
  fail(reason);
}

void close_file() {
  if (journal_fd >= 0 && ::close(journal_fd) != 0 && !journal_failed) fail(std::strerror(errno));
  journal_fd = -1;
}

std::string line_of(std::string_view event, const Object& fields) {
  std::string line = "{\"event\":";
  append_json_string(line, event);
  const std::string& body = fields.json();
  if (body.size() > 1) {
    line += ',';
    line.append(body, 1);
  }
  line += "}\n";
  return line;
}

}  // namespace

bool open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_APPEND, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::lock_guard lock(journal_mutex);
  close_file();
  journal_fd = fd;
  journal_path = path;
  journal_failed = false;
  return true;
}

void close() {
  std::lock_guard lock(journal_mutex);
  close_file();
}

bool is_open() {
  std::lock_guard lock(journal_mutex);
  return journal_fd >= 0;
}

void write(std::string_view event, const Object& fields) {
  const std::string line = line_of(event, fields);
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0 && !journal_failed) write_line(journal_fd, line);
}

void write_last(std::string_view event, const Object& fields) {
  const std::string line = line_of(event, fields);
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0 && !journal_failed) write_line(journal_fd, line);
  close_file();
}

bool failed() {
  std::lock_guard lock(journal_mutex);
  return journal_failed;
}

}  // namespace kmp27::journal
