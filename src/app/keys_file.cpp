#include "keys_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "movement_key.h"

namespace kmp27::app {

std::string read_keys_file(const std::string& path, std::vector<std::string>& keys) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "kmp27: --keys-file: cannot read " + path + ": " + std::strerror(errno);
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    std::string key;
    if (std::string reason = movement_key(line, key); !reason.empty())
      return "kmp27: " + path + ": line " + std::to_string(number) + ": key " + reason;
    keys.push_back(key);
  }
  if (in.bad()) return "kmp27: --keys-file: cannot read " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace kmp27::app
