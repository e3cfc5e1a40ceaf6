// Disks that really fill up, for the tests of what the program does when a write is refused: a
// small file system of its own (tmpfs, which needs root) mounted on a folder for the test's length,
// and a device that refuses every write (the system's /dev/full, made anew in the test's folder).
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools.h"

namespace kmp27::testing {

class SmallFileSystem {
 public:
  // `size` as mount takes it ("16k", "256k").
  SmallFileSystem(const std::string& folder, const std::string& size) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ =
        std::system(("mount -t tmpfs -o size=" + size + " tmpfs '" + folder + "' 2>/dev/null").c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) std::system(("umount '" + folder_ + "'").c_str());
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

  // Fills the file system with a file `filler` until `bytes` are left free (as far as its pages
  // allow); false when it has not that much free.
  bool leave_free(std::uintmax_t bytes) const {
    struct statvfs fs {};
    if (::statvfs(folder_.c_str(), &fs) != 0) return false;
    const std::uintmax_t free = static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize;
    if (free < bytes) return false;
    std::ofstream filler(folder_ + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (std::uintmax_t left = free - bytes; left > 0;) {
      const std::uintmax_t n = left < block.size() ? left : block.size();
      filler.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
    return static_cast<bool>(filler.flush());
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// A device like /dev/full at `path`: every write fails with "No space left on device".
inline bool make_full_device(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

}  // namespace kmp27::testing

// Outside CI a test that cannot mount its file system (not root) is skipped, saying so; under CI it
// fails.
#define KMP27_NEED_MOUNT(file_system)                                        \
  do {                                                                       \
    if (!(file_system).mounted()) {                                          \
      if (::kmp27::testing::on_ci()) FAIL() << "cannot mount a small tmpfs"; \
      GTEST_SKIP() << "mounting a small tmpfs needs root (mount -t tmpfs)";  \
    }                                                                        \
  } while (false)
