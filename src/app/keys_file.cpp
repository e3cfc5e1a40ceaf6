#include "keys_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "movement_key.h"

namespace kmp27::app {
namespace {

// Reads at most one byte over the limit, so a device that never ends (/dev/zero) is not read
// further. False with errno set when reading failed.
bool read_bounded(std::ifstream& in, std::string& content) {
  char chunk[65536];
  while (content.size() <= kKeysFileLimit && in) {
    const std::size_t wanted = std::min(sizeof chunk, kKeysFileLimit + 1 - content.size());
    in.read(chunk, static_cast<std::streamsize>(wanted));
    content.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return !in.bad();
}

// UTF-16 by its byte-order mark, or by text whose every other byte is NUL in most of its first
// pairs, as Latin text in UTF-16 without a mark is.
bool looks_like_utf16(std::string_view content) {
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) return true;
  const std::size_t pairs = std::min<std::size_t>(content.size() / 2, 128);
  std::size_t low_nul = 0, high_nul = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const char first = content[2 * i], second = content[2 * i + 1];
    if (first != '\0' && second == '\0') ++low_nul;
    if (first == '\0' && second != '\0') ++high_nul;
  }
  return pairs > 0 && std::max(low_nul, high_nul) * 2 >= pairs;
}

}  // namespace

std::string read_keys_file(const std::string& given, std::vector<std::string>& keys) {
  const std::string refused = "kmp27: --keys-file: ";
  // "-" is the standard input, read to its end as a file is.
  const bool standard_input = given == "-";
  const std::string path = standard_input ? "la entrada estándar" : given;
  std::ifstream in(standard_input ? "/dev/stdin" : given, std::ios::binary);
  std::string content;
  if (!in || !read_bounded(in, content))
    return refused + "no se puede leer " + path + ": " + std::strerror(errno);
  if (content.size() > kKeysFileLimit)
    return refused + path + " pasa de " + std::to_string(kKeysFileLimit >> 20) + " MiB (" +
           std::to_string(kKeysFileLimit) + " bytes), lo más que puede tener un archivo de claves";
  if (looks_like_utf16(content)) return refused + path + " está en UTF-16; debe estar en UTF-8";

  std::string_view rest(content);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  for (long number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string key;
    if (std::string reason = movement_key(line, key); !reason.empty())
      return "kmp27: " + path + ": línea " + std::to_string(number) + ": la clave " + reason;
    keys.push_back(key);
  }
  return {};
}

}  // namespace kmp27::app
