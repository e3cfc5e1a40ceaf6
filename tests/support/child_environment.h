// The environment a test hands to a program it starts: its own, less the names it drops, with its
// settings in their place.
#pragma once

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace kmp27::testing {

// `settings` ("NAME=value") replace what the environment has of those names; `dropped` ("NAME=")
// are left out. Points into `environ` and `settings`, null-terminated, as posix_spawn takes it.
inline std::vector<char*> child_environment(std::vector<std::string> dropped,
                                            const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) dropped.push_back(setting.substr(0, setting.find('=') + 1));
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    bool keep = true;
    for (const std::string& name : dropped) keep = keep && std::strncmp(*e, name.c_str(), name.size()) != 0;
    if (keep) env.push_back(*e);
  }
  for (const std::string& setting : settings) env.push_back(const_cast<char*>(setting.c_str()));
  env.push_back(nullptr);
  return env;
}

}  // namespace kmp27::testing
