// Runs the real kmp27 program for end-to-end tests: in a folder of the test's, stdin from
// /dev/null, stdout and stderr into files, and without KMP27_DB, a display or the user's settings
// file from the environment, so nothing outside the test decides what it does.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "child_environment.h"

namespace kmp27::testing {

// The child's process id, or -1 when it could not start. `settings` ("NAME=value") replace what
// the environment has of those names; `launcher`, when given, is the command that runs the program
// (its first word a full path).
inline pid_t spawn_kmp27(const std::string& folder, const std::vector<std::string>& args,
                         const std::string& out_file, const std::string& err_file,
                         const std::vector<std::string>& settings = {},
                         const std::vector<std::string>& launcher = {}) {
  const std::string kmp27 = KMP27_BINARY_DIR "/bin/kmp27";
  const std::string& program = launcher.empty() ? kmp27 : launcher.front();
  std::vector<char*> argv;
  for (const std::string& word : launcher) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(kmp27.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // No settings file of the user's: one in the test's folder, unless the test names its own.
  std::vector<std::string> all = settings;
  bool own_settings = false;
  for (const std::string& setting : settings)
    own_settings = own_settings || setting.starts_with("XDG_CONFIG_HOME=");
  if (!own_settings) all.push_back("XDG_CONFIG_HOME=" + folder + "/.config");
  std::vector<char*> env = child_environment({"KMP27_DB=", "DISPLAY=", "WAYLAND_DISPLAY="}, all);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child's exit code; -1 when it did not exit normally.
inline int wait_for_exit(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kmp27::testing
