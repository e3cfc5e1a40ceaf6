/*
 * Swaps each backslash for a slash; an empty path stays empty.
 */
#include "native_path.h"

#include <algorithm>

namespace kmp27::files {

std::string native_path(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace kmp27::files
