// A movement key from the command line or a keys file, checked against what GLO:QGCIG holds.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::app {

inline constexpr std::size_t kKeyWidth = 40;

// The key in Windows-1252 in `cp1252`, or the reason it cannot be held whole ("empty", "longer than
// 40 characters", "has a character outside Windows-1252"). Trailing blanks do not count.
std::string movement_key(std::string_view utf8, std::string& cp1252);

}  // namespace kmp27::app
