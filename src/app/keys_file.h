// The movement keys of `run --keys-file`.
#pragma once

#include <string>
#include <vector>

namespace kmp27::app {

// One key per line, UTF-8; trailing blanks and CR removed, empty lines skipped, so an empty file is
// an empty selection. Returns the error line, or nothing with the keys (Windows-1252) appended.
std::string read_keys_file(const std::string& path, std::vector<std::string>& keys);

}  // namespace kmp27::app
