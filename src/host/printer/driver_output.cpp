#include "printer/driver_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "files/atomic_output.h"

extern char** environ;

namespace kmp27::printer {
namespace {

// cupsfilter lives in sbin, which an ordinary user's PATH may lack.
std::string cupsfilter_path() {
  std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // The system folders go last, so a cupsfilter found earlier in PATH wins.
  path += ":/usr/sbin:/sbin";
  std::istringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry, as in a::b, would make the candidate /cupsfilter.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/cupsfilter";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The last line that is not a debugging note: what went wrong, as cupsfilter or a filter said it.
std::string last_note(const std::string& diagnostics) {
  std::ifstream in(diagnostics);
  std::string last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && !line.starts_with("DEBUG")) last = line;
  return last;
}

// Spawns the program with stdout and stderr on the two descriptors; its process id, or -1 with
// errno when it could not start.
pid_t start(const std::vector<std::string>& argv, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    errno = spawned;
    return -1;
  }
  return pid;
}

// The exit status, or 128 + the signal that ended it.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Everything the pipe carries, into the output; stops at the first write that fails.
void drain(int pipe, files::AtomicOutput& output) {
  char buffer[65536];
  while (output.error() == 0) {
    const ssize_t n = ::read(pipe, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) output.fail(errno);
    if (n <= 0) break;
    output.write(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

}  // namespace

bool write_driver_output(const std::string& ppd, const std::string& pdf, const std::string& output,
                         const std::string& title, const std::vector<JobOption>& options,
                         const std::string& diagnostics, std::string& error) {
  const std::string cupsfilter = cupsfilter_path();
  if (cupsfilter.empty()) {
    error = "NO SE ENCUENTRA cupsfilter";
    return false;
  }
  files::AtomicOutput file(output);
  const std::string shown = files::shown_output(output);
  if (file.fd() < 0) {
    error = shown + ": " + file.reason();
    return false;
  }
  // The filters do not all say when their output is refused, so it passes through a pipe and each
  // write into the file is checked here.
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = shown + ": " + std::strerror(errno);
    return false;
  }
  const int err = ::open(diagnostics.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::vector<std::string> argv{cupsfilter, "-p", ppd, "-m", "printer/foo", "-e", "-t", title};
  for (const JobOption& option : options) argv.insert(argv.end(), {"-o", option.name + "=" + option.value});
  argv.push_back(pdf);
  const pid_t pid = err < 0 ? -1 : start(argv, pipe_fds[1], err);
  const int start_error = errno;
  ::close(pipe_fds[1]);
  if (err >= 0) ::close(err);
  if (pid > 0) drain(pipe_fds[0], file);
  // A filter still writing gets a broken pipe once the output is refused.
  ::close(pipe_fds[0]);
  const int status = pid > 0 ? wait_for(pid) : -1;
  if (status < 0) {
    error = cupsfilter + ": " + std::strerror(pid > 0 ? errno : start_error);
  } else if (file.error() != 0 || (status == 0 && !file.commit())) {
    error = shown + ": " + file.reason();
  } else if (status != 0) {
    error = "cupsfilter TERMINO CON CODIGO " + std::to_string(status);
    if (const std::string note = last_note(diagnostics); !note.empty()) error += ": " + note;
  } else {
    return true;
  }
  return false;
}

}  // namespace kmp27::printer
