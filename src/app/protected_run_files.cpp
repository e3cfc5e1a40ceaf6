#include "protected_run_files.h"

#include "dk71/sqlite_files.h"

namespace kmp27::app {
namespace {

void add_database_files(const std::string& database_file, std::vector<files::ProtectedFile>& files) {
  for (const std::string& path : dk71::sqlite_files(database_file))
    files.push_back({path, path == database_file ? "the database" : "a file of the database"});
}

std::string overwrites(const std::string& name, const files::ProtectedFile& file) {
  return name + " would overwrite " + file.path + ", " + file.what;
}

std::string refusal(const char* option, const std::string& name, const files::ProtectedFile& file) {
  return "kmp27: " + std::string(option) + ": " + overwrites(name, file);
}

}  // namespace

std::vector<files::ProtectedFile> database_files(const std::string& db) {
  std::vector<files::ProtectedFile> files;
  if (const std::optional<std::string> database = dk71::sqlite_file(db)) {
    add_database_files(*database, files);
    if (const std::string target = files::where_it_leads(*database); target != *database)
      add_database_files(target, files);
  }
  return files;
}

std::vector<files::ProtectedFile> protected_run_files(const RunOptions& options) {
  std::vector<files::ProtectedFile> files = database_files(options.db);
  if (options.keys_file) files.push_back({*options.keys_file, "the keys file"});
  return files;
}

std::string overwrite_line(const std::string& name, const std::vector<files::ProtectedFile>& files) {
  const files::ProtectedFile* file = files::written_into(name, files);
  return file == nullptr ? std::string() : overwrites(name, *file);
}

std::string overwrite_refusal(const RunOptions& options, const std::vector<files::ProtectedFile>& files) {
  if (const std::optional<files::Overwrite> overwrite = files::output_overwrite(options.device.output, files))
    return refusal("--output", overwrite->name, *overwrite->file);
  if (options.journal)
    if (const files::ProtectedFile* file = files::written_into(*options.journal, files))
      return refusal("--journal", *options.journal, *file);
  return {};
}

}  // namespace kmp27::app
