#include "journal/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "journal/json_string.h"

namespace kmp27::journal {
namespace {

std::mutex journal_mutex;
int journal_fd = -1;

// The whole line in as few writes as the kernel allows; a process that ends right after this
// returns leaves the line complete in the file.
void write_all(int fd, std::string_view line) {
  while (!line.empty()) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

bool open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_APPEND, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0) ::close(journal_fd);
  journal_fd = fd;
  return true;
}

void close() {
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0) ::close(journal_fd);
  journal_fd = -1;
}

bool is_open() {
  std::lock_guard lock(journal_mutex);
  return journal_fd >= 0;
}

void write(std::string_view event, const Object& fields) {
  std::string line = "{\"event\":";
  append_json_string(line, event);
  const std::string& body = fields.json();
  if (body.size() > 1) {
    line += ',';
    line.append(body, 1);
  }
  line += "}\n";
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0) write_all(journal_fd, line);
}

}  // namespace kmp27::journal
