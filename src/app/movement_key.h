// A movement key from the command line, a keys file or the database, checked against what the
// module's 40-character Windows-1252 key field (GLO:QGCIG, MBC:CNSMBC) holds.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::app {

inline constexpr std::size_t kKeyWidth = 40;

// The key in Windows-1252 in `cp1252`, or the reason the key field cannot hold it whole ("has a NUL
// character", "has a character outside Windows-1252", "longer than 40 characters"). Trailing
// blanks do not count.
std::string carried_key(std::string_view utf8, std::string& cp1252);

// The same for a key the user names, which must not be empty either ("empty").
std::string movement_key(std::string_view utf8, std::string& cp1252);

}  // namespace kmp27::app
