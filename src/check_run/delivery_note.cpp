// One file a run, named after the run, in the folder DATABASE.deliveries; a line a check: bank,
// account key, account number and check number, separated by tabs.
#include "check_run/delivery_note.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "dk71/sqlite_files.h"
#include "files/atomic_output.h"

namespace kmp27::check_run {
namespace {

// The note's file; nothing for a server database, or a run's name that is no plain file name.
std::optional<std::string> note_file(std::string_view run) {
  const std::optional<std::string> database = dk71::current_sqlite_file();
  if (!database || run.empty() ||
      run.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") !=
          std::string_view::npos)
    return std::nullopt;
  return *database + ".deliveries/" + std::string(run);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

std::string note_delivery(std::string_view run, const PageChecks& pages, const std::vector<bool>& reached) {
  const auto noted = [&](std::size_t k) { return reached[k] && !pages[k].printed.reprint; };
  std::size_t k = 0;
  while (k < pages.size() && !noted(k)) ++k;
  const std::optional<std::string> file = note_file(run);
  if (!file || k == pages.size()) return {};
  const std::string folder = file->substr(0, file->rfind('/'));
  if (::mkdir(folder.c_str(), 0755) == 0) {
    // The new folder's name must last as the note does.
    if (const int error = files::sync_folder(folder); error != 0)
      return "no se puede escribir " + folder + ": " + std::strerror(error);
  } else if (errno != EEXIST) {
    return "no se puede escribir " + folder + ": " + std::strerror(errno);
  }
  return files::write_whole(*file, [&](files::AtomicOutput& output) {
    for (; k < pages.size(); ++k) {
      if (!noted(k)) continue;
      const dk71::CheckRef check = pages[k].printed.check;
      output.write(check.account.bank + '\t' + check.account.key2 + '\t' + check.account.number + '\t' +
                   std::to_string(check.number) + '\n');
    }
    return std::string();
  });
}

void forget_delivery(std::string_view run) {
  // A note left by a failed removal names only checks the register no longer holds as taken, and
  // only taken ones are ever looked up in it.
  if (const std::optional<std::string> file = note_file(run)) std::remove(file->c_str());
}

std::optional<std::set<dk71::CheckRef>> noted_delivery(std::string_view run) {
  const std::optional<std::string> file = note_file(run);
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  if (!in) return std::nullopt;
  std::set<dk71::CheckRef> checks;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() != 4) continue;
    dk71::CheckRef check{{fields[0], fields[1], fields[2]}};
    const std::string& number = fields[3];
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), check.number);
    if (error == std::errc() && end == number.data() + number.size()) checks.insert(check);
  }
  return checks;
}

}  // namespace kmp27::check_run
