// A list of numbered names written out whole, to compare with the names expected.
#pragma once

#include <string>
#include <vector>

#include "text/numbered_names.h"

namespace kmp27::testing {

inline std::vector<std::string> names_of(const text::NumberedNames& list) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < list.size(); ++k) names.push_back(list[k]);
  return names;
}

}  // namespace kmp27::testing
