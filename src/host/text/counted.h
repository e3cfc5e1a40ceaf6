// A count with its noun in the right number, as the program writes counts for a person: "1
// cheque", "2 cheques", "0 cheques".
#pragma once

#include <cstddef>
#include <string>

namespace kmp27::text {

inline std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace kmp27::text
