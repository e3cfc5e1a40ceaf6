#include "protected_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "native_path.h"
#include "output_files.h"
#include "standard_output.h"

namespace kmp27::files {
namespace {

namespace fs = std::filesystem;

// As many links as the system follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

fs::path leads_to(const fs::path& name) {
  std::error_code error;
  fs::path at = fs::absolute(name, error);
  if (error) return name.lexically_normal();
  for (int link = 0; link < kMostLinks; ++link) {
    fs::path canonical = fs::weakly_canonical(at, error);
    if (error) return at.lexically_normal();
    at = std::move(canonical);
    // weakly_canonical follows a link only when its target exists.
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path target = fs::read_symlink(at, error);
    if (error) return at;
    at = at.parent_path() / target;
  }
  return at;
}

bool same_inode(const fs::path& a, const fs::path& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The protected file that `name`, leading to `leads`, writes into.
const ProtectedFile* written_into(const fs::path& name, const fs::path& leads,
                                  const std::vector<ProtectedFile>& files) {
  for (const ProtectedFile& file : files)
    if (leads_to(file.path) == leads || same_inode(name, file.path)) return &file;
  return nullptr;
}

// The page images of `base` that could be written into a protected file: only a name that is
// there already can be one, or a link to one (the run's page-image copy may write through a link).
std::optional<Overwrite> page_image_overwrite(const fs::path& base, const std::vector<ProtectedFile>& files) {
  const std::string stem = base.filename().string();
  const fs::path folder = leads_to(base.parent_path().empty() ? fs::path(".") : base.parent_path());
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!page_image_of(name, stem)) continue;
    const fs::path written = base.parent_path() / name;
    if (const ProtectedFile* file = written_into(written, leads_to(written), files))
      return Overwrite{written.string(), file};
  }
  return std::nullopt;
}

}  // namespace

std::string where_it_leads(std::string_view name) {
  return leads_to(fs::path(name)).string();
}

const ProtectedFile* written_into(std::string_view name, const std::vector<ProtectedFile>& files) {
  const fs::path path(name);
  return written_into(path, leads_to(path), files);
}

std::string overwrite_refusal(std::string_view option, std::string_view name, const ProtectedFile& file) {
  return (option.empty() ? "" : std::string(option) + ": ") + std::string(name) + " escribiría sobre " +
         file.path + ", " + file.what;
}

std::string output_refusal(std::string_view option, std::string_view name,
                           const std::vector<ProtectedFile>& files) {
  const ProtectedFile* file = written_into(name, files);
  return file != nullptr ? overwrite_refusal(option, name, *file) : std::string();
}

std::optional<Overwrite> output_overwrite(std::string_view base, const std::vector<ProtectedFile>& files) {
  const std::string native = native_path(base);
  for (const char* extension : {"", ".pdf", ".wpl", ".kvd"}) {
    // Disco's file is the base itself, and "-" there is the standard output.
    const std::string name = *extension == '\0' ? where_written(native) : native + extension;
    if (const ProtectedFile* file = written_into(name, files)) return Overwrite{name, file};
  }
  return page_image_overwrite(native, files);
}

}  // namespace kmp27::files
