// Texts compared as a search compares them: each letter of Windows-1252 as its plain capital
// ("ñ", "Ñ" and "n" as "N"; "é", "É" and "e" as "E"), every other character as it is. The database
// applies the same table to what it searches, so the backends and this program agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmp27::text {

// The UTF-8 text folded; a byte that is not UTF-8 is kept as it is.
std::string search_folded(std::string_view utf8);

// Each character of a folded text (UTF-8) with the other characters that fold into it: "N" gives
// {"N", "nñÑ"}, "-" gives {"-", ""}. A byte that is not UTF-8 is a character of its own.
struct Alike {
  std::string character;
  std::string others;
};
std::vector<Alike> folded_alike(std::string_view folded_utf8);

}  // namespace kmp27::text
