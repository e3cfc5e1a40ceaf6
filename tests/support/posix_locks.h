// The POSIX record locks (fcntl F_SETLK, the kind SQLite takes) that a process holds on a file, as
// /proc/locks lists them: the way to see them from the process itself, to which F_GETLK never
// reports its own locks.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kmp27::testing {

inline int posix_locks(pid_t pid, const std::filesystem::path& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return 0;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::ifstream locks("/proc/locks");
  int held = 0;
  for (std::string line; std::getline(locks, line);) {
    // "1: POSIX  ADVISORY  READ 4711 fe:00:1234 128 128"
    std::istringstream fields(line);
    std::string number, kind, mode, access, owner, where;
    if (fields >> number >> kind >> mode >> access >> owner >> where && kind == "POSIX" &&
        owner == std::to_string(pid) && where == id)
      ++held;
  }
  return held;
}

}  // namespace kmp27::testing
