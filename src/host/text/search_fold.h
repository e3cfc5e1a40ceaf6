// Texts compared as a search compares them: each letter of Windows-1252 as its plain capital
// ("ñ", "Ñ" and "n" as "N"; "é", "É" and "e" as "E"), every other character as it is. The database
// applies the same table to what it searches, so the backends and this program agree.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::text {

// The UTF-8 text folded; a byte that is not UTF-8 is kept as it is.
std::string search_folded(std::string_view utf8);

// The table as SQL's translate() takes it: the characters folded (UTF-8), and what each becomes,
// one character each, in the same order.
struct FoldTable {
  std::string from;
  std::string to;
};
const FoldTable& search_fold_table();

}  // namespace kmp27::text
