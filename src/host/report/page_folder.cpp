#include "report/page_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kmp27::report {

std::string make_private_folder(std::string& path) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  std::string pattern = base + "/kmp27-pages-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    return "cannot make a folder for the page images in " + base + ": " + std::strerror(errno);
  }
  path = std::move(pattern);
  return {};
}

std::string remove_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) return "cannot delete the page images in " + path + ": " + error.message();
  return {};
}

}  // namespace kmp27::report
