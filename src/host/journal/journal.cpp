#include "journal/journal.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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
// The version and run id go into the first line written after open(); empty once written.
std::string journal_stamp;

// Told once, at the first failure: the events after it are not written.
void fail(const std::string& reason) {
  journal_failed = true;
  const std::string line = "kmp27: --journal: no se puede escribir " + journal_path + ": " + reason;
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
  std::string reason = "el archivo recibió solo " + std::to_string(n) + " de los " +
                       std::to_string(line.size()) + " bytes de una línea";
  if (start < 0 || ::ftruncate(fd, start) != 0)
    reason += ", y esa parte no se pudo quitar: " + std::string(std::strerror(errno));
  fail(reason);
}

void close_file() {
  // A close error is told only if no failure was told before. The descriptor is forgotten either
  // way, so it is never closed twice.
  if (journal_fd >= 0 && ::close(journal_fd) != 0 && !journal_failed) fail(std::strerror(errno));
  journal_fd = -1;
}

// UTC with milliseconds, "2027-01-03T08:30:00.123Z".
std::string utc_now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03ldZ", now.tv_nsec / 1000000);
  return text;
}

// 128 random bits in hex, from the kernel's generator.
bool random_run_id(std::string& id, std::string& error) {
  unsigned char bytes[16];
  ssize_t n = 0;
  do n = ::getrandom(bytes, sizeof bytes, 0);
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof bytes)) {
    error = n < 0 ? std::strerror(errno)
                  : "el sistema dio muy pocos bytes aleatorios para el identificador de la corrida";
    return false;
  }
  static constexpr char digits[] = "0123456789abcdef";
  id.clear();
  for (const unsigned char byte : bytes) {
    id += digits[byte >> 4];
    id += digits[byte & 15];
  }
  return true;
}

// Called with the journal's mutex held, so that the times follow the order of the lines and only
// one line takes the stamp.
std::string line_of(std::string_view event, const Object& fields) {
  std::string line = "{\"event\":";
  append_json_string(line, event);
  line += ",\"time\":";
  append_json_string(line, utc_now());
  line += journal_stamp;
  journal_stamp.clear();
  const std::string& body = fields.json();
  if (body.size() > 1) {
    line += ',';
    line.append(body, 1);
  }
  line += "}\n";
  return line;
}

}  // namespace

bool open(const std::string& path, std::string_view version, std::string& error) {
  std::string run;
  if (!random_run_id(run, error)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::lock_guard lock(journal_mutex);
  close_file();
  journal_fd = fd;
  journal_path = path;
  journal_failed = false;
  journal_stamp = ",\"version\":";
  append_json_string(journal_stamp, version);
  journal_stamp += ",\"run\":";
  append_json_string(journal_stamp, run);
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
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0 && !journal_failed) write_line(journal_fd, line_of(event, fields));
}

void write_last(std::string_view event, const Object& fields) {
  std::lock_guard lock(journal_mutex);
  if (journal_fd >= 0 && !journal_failed) write_line(journal_fd, line_of(event, fields));
  close_file();
}

bool failed() {
  std::lock_guard lock(journal_mutex);
  return journal_failed;
}

}  // namespace kmp27::journal
