// The outside programs tests read results with: found in PATH or the sbin folders, run without a
// shell, and the rule for when one is missing.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kmp27::testing {

// The full name of a program in PATH or in the sbin folders; empty when there is none.
inline std::string find_tool(const std::string& name) {
  std::istringstream folders(std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") +
                             ":/usr/sbin:/sbin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  return {};
}

inline std::string missing_tools(std::initializer_list<const char*> tools) {
  std::string missing;
  for (const char* tool : tools)
    if (find_tool(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing;
}

inline bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// Runs the program and waits; its exit status, or -1 when it could not start. Its output goes to
// `out` when given, else nowhere.
inline int run_tool(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string program = argv[0].find('/') == std::string::npos ? find_tool(argv[0]) : argv[0];
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipe_fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  if (out != nullptr) *out = text;
  return WEXITSTATUS(status);
}

// The program's output when it exits with 0; nothing otherwise.
inline std::optional<std::string> tool_output(const std::vector<std::string>& argv) {
  std::string out;
  if (run_tool(argv, &out) != 0) return std::nullopt;
  return out;
}

}  // namespace kmp27::testing

// On CI a missing program fails the test; elsewhere the test is skipped with the reason.
#define KMP27_NEED_TOOLS(packages, ...)                                                                 \
  do {                                                                                                  \
    if (const std::string missing = ::kmp27::testing::missing_tools({__VA_ARGS__}); !missing.empty()) { \
      const std::string why = "missing " + missing + " (Debian packages " + packages + ")";             \
      if (::kmp27::testing::on_ci()) FAIL() << why;                                                     \
      GTEST_SKIP() << why;                                                                              \
    }                                                                                                   \
  } while (false)
