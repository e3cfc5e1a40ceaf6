// A movement key from the command line, a keys file or the database, checked against what the
// module's Windows-1252 key field of dk71::kMovementKeyWidth characters (GLO:QGCIG, MBC:CNSMBC) holds.
#pragma once

#include <string>
#include <string_view>

#include "dk71/records.h"

namespace kmp27::app {

// The key in Windows-1252 in `cp1252`, or the reason the key field cannot hold it whole ("has a NUL
// character", "has a character outside Windows-1252", "longer than 40 characters"). Trailing
// blanks do not count.
std::string carried_key(std::string_view utf8, std::string& cp1252);

// The same for a key the user names, which must not be empty either ("empty").
std::string movement_key(std::string_view utf8, std::string& cp1252);

}  // namespace kmp27::app
