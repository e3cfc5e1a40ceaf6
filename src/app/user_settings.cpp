/*
 * Finds, reads and rewrites a small text file of settings. Reading loads the whole file and hands
 * it to the parser, which goes line by line and gives up everything at the first bad line.
 * Rewriting does not go through the parser: it looks only for the line whose key matches and
 * copies the others, so comments, blank lines and even lines the parser would refuse are kept.
 * Both sides find keys with the same helper, so they agree on what a setting line is.
 */
#include "user_settings.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/atomic_output.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

constexpr std::array<std::string_view, 5> kKeys = {"db", "company", "user", "app", "printer"};

std::string_view trimmed(std::string_view text) {
  // '\r' counts as blank, so a file with CRLF line ends reads the same. The result is a view into
  // the caller's text and lives no longer than it.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool is_comment_or_blank(std::string_view line) {
  const std::string_view content = trimmed(line);
  return content.empty() || content.front() == '#';
}

// The key of a `key = value` line; empty for a comment, a blank line or a line without '='.
std::string_view key_of(std::string_view line) {
  // Tested before '=' is looked for: "# db = x" has one too and must give no key.
  if (is_comment_or_blank(line)) return {};
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, equals));
}

std::string all_keys() {
  std::string listed;
  for (std::string_view key : kKeys) listed += (listed.empty() ? "" : ", ") + std::string(key);
  return listed;
}

}  // namespace

std::string user_settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The base directory specification: a relative value is to be ignored.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/kmp27/kmp27.conf";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as none; otherwise the path would start at the root folder.
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config/kmp27/kmp27.conf";
}

UserSettings parse_user_settings(std::string_view text, const std::string& path) {
  UserSettings settings;
  settings.path = path;
  // Values read from earlier lines are dropped, so an error never comes with half of the file's
  // settings.
  const auto refuse = [&](int line, const std::string& reason) {
    settings.values.clear();
    settings.error = "kmp27: " + path + ":" + std::to_string(line) + ": " + reason;
    return settings;
  };
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last line without '\n' ends with the text; `start` then passes the size and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Comes before comments are skipped, so a comment with bad bytes is refused as well.
    if (!text::is_utf8(line)) return refuse(number, "no es UTF-8");
    if (is_comment_or_blank(line)) continue;
    const std::string_view key = key_of(line);
    // key_of gives an empty key both for "abc" and for "= x", so '=' is looked for again: the
    // first is refused here, the second below as an unknown key.
    if (line.find('=') == std::string_view::npos)
      return refuse(number, "no es una línea `clave = valor` (" + text::terminal_text(trimmed(line)) + ")");
    bool known = false;
    for (std::string_view candidate : kKeys) known = known || candidate == key;
    if (!known)
      return refuse(number,
                    "clave desconocida " + text::terminal_text(key) + " (claves: " + all_keys() + ")");
    if (settings.values.contains(std::string(key)))
      return refuse(number, std::string(key) + " dada más de una vez");
    // Split at the first '=' only, so "db = a=b" gives the value "a=b".
    const std::string_view value = trimmed(line.substr(line.find('=') + 1));
    // "key =" leaves the built-in default in place.
    if (!value.empty()) settings.values[std::string(key)] = {std::string(value), number};
  }
  return settings;
}

UserSettings read_user_settings(const std::string& path) {
  UserSettings settings;
  settings.path = path;
  if (path.empty()) return settings;
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return settings;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  // An empty file passes: copying no characters marks the string stream as failed, not `file`, and
  // the parser then finds no settings.
  if (!file || file.bad()) {
    settings.error = "kmp27: " + path + ": no se puede leer: " + std::strerror(errno);
    return settings;
  }
  return parse_user_settings(text.str(), path);
}

std::string remember_setting(const std::string& path, std::string_view key, std::string_view value) {
  if (path.empty())
    return "no hay carpeta para el archivo de configuración (no están XDG_CONFIG_HOME ni HOME)";
  // A line break in the value would start another line of the file, to be read as a setting of its
  // own.
  if (value.find_first_of("\r\n") != std::string_view::npos) return "un parámetro es una sola línea";
  std::string old;
  // With no file yet `old` stays empty, and the setting becomes the only line.
  if (std::ifstream file(path, std::ios::binary); file) {
    std::ostringstream text;
    text << file.rdbuf();
    old = text.str();
  }
  const std::string setting = std::string(key) + " = " + std::string(value);
  std::string updated;
  bool placed = false;
  for (std::size_t start = 0; start < old.size();) {
    std::size_t end = old.find('\n', start);
    if (end == std::string::npos) end = old.size();
    const std::string_view line = std::string_view(old).substr(start, end - start);
    start = end + 1;
    // The setting takes the place of the first line with its key; "#db = x" has no key and is kept
    // as a comment.
    if (!placed && key_of(line) == key) {
      updated += setting + "\n";
      placed = true;
    } else {
      // Every line gets its '\n' here, also a last one that had none, so a setting added at the
      // end starts on its own line.
      updated += std::string(line) + "\n";
    }
  }
  if (!placed) updated += setting + "\n";

  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "no se puede crear la carpeta " + folder.string() + ": " + error.message();
  return files::write_whole(path, [&](files::AtomicOutput& output) -> std::string {
    // The mode is narrowed to the owner before the text is written, so that the values are never
    // in a file others may read.
    if (::fchmod(output.fd(), S_IRUSR | S_IWUSR) != 0) output.fail(errno);
    output.write(updated);
    return {};
  });
}

}  // namespace kmp27::app
