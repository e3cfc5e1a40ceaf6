/*
 * Finds the project's fontconfig file and names it in this process's environment. The installed
 * place is tried before the source folder compiled in, and an error text comes back when neither
 * has a regular file.
 */
#include "fonts/font_setup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kmp27::fonts {

namespace {

constexpr const char* kFileName = "kmp27-fonts.conf";

// A program at /opt/k/bin/app gives /opt/k/share/kmp27; an unreadable link gives an empty path,
// which project_fonts_file() skips.
std::filesystem::path installed_file() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path().parent_path() / "share" / "kmp27" / kFileName;
}

}  // namespace

std::string project_fonts_file() {
  std::error_code error;
  for (const auto& file : {installed_file(), std::filesystem::path(KMP27_FONTS_DIR) / kFileName}) {
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) return file.string();
  }
  return {};
}

std::string use_project_fonts() {
  if (const char* chosen = std::getenv("FONTCONFIG_FILE"); chosen != nullptr && *chosen != '\0') return {};
  const std::string file = project_fonts_file();
  if (file.empty()) {
    return std::string("el archivo de fuentes ") + kFileName + " no está ni en " +
           installed_file().parent_path().string() + " ni en " + KMP27_FONTS_DIR;
  }
  // The 1 overwrites: a variable set but empty gets this far and would otherwise stay empty.
  if (setenv("FONTCONFIG_FILE", file.c_str(), 1) != 0) {
    return "no se puede fijar FONTCONFIG_FILE: " + std::string(std::strerror(errno));
  }
  return {};
}

}  // namespace kmp27::fonts
