/*
 * Builds the names an output kind would have and keeps those already on disk, opening and changing
 * none. Fixed names are tested one by one; page images, whose number is not known beforehand, are
 * found by listing the base's folder.
 */
#include "output_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "native_path.h"

namespace kmp27::files {
namespace {

namespace fs = std::filesystem;

// The link itself is looked at, so a dangling one counts as there; a failed look-up counts as
// absent.
bool there(const fs::path& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(name, error));
}

}  // namespace

bool page_image_of(std::string_view name, std::string_view stem) {
  constexpr std::string_view kExtension = ".wmf";
  // The length test keeps the subtraction below from wrapping: for stem "chk" the shortest match,
  // "chk001.wmf", has 3 + 3 + 4 = 10 characters.
  if (name.size() < stem.size() + 3 + kExtension.size() || !name.starts_with(stem) ||
      !name.ends_with(kExtension))
    return false;
  const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - kExtension.size());
  return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::string> existing_outputs(std::string_view base, OutputKind kind) {
  const fs::path native(native_path(base));
  std::vector<std::string> found;
  const auto add_if_there = [&](const std::string& name) {
    if (there(name)) found.push_back(name);
  };
  switch (kind) {
    case OutputKind::Disk:
      add_if_there(native.string());
      break;
    case OutputKind::TextFile:
      add_if_there(native.string() + ".kvd");
      break;
    case OutputKind::Pdf:
      add_if_there(native.string() + ".pdf");
      break;
    case OutputKind::PageImages: {
      add_if_there(native.string() + ".wpl");
      const std::string stem = native.filename().string();
      const fs::path folder = native.parent_path();
      std::error_code error;
      // A folder that cannot be listed ends the loop with no images, not an error.
      for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end;
           !error && entry != end; entry.increment(error))
        if (const std::string name = entry->path().filename().string(); page_image_of(name, stem))
          found.push_back((folder / name).string());
      break;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace kmp27::files
