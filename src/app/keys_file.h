// The movement keys of `run --keys-file`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kmp27::app {

// What is read of a keys file at most: 100,000 keys of 40 three-byte characters with their line
// ends take about 12 MB.
inline constexpr std::size_t kKeysFileLimit = 16u << 20;

// One key per line, UTF-8; trailing blanks and CR removed, empty lines skipped, so an empty file is
// an empty selection. A file over the limit, a UTF-16 file and a key the key field cannot hold
// whole are refused. Returns the error line, or nothing with the keys (Windows-1252) appended.
std::string read_keys_file(const std::string& path, std::vector<std::string>& keys);

}  // namespace kmp27::app
