// The platform's name of a path a setting gives.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::files {

// Paths from settings may use '\' as separator.
std::string native_path(std::string_view path);

}  // namespace kmp27::files
