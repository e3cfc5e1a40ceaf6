// The logo picture file as the pixels a page image embeds.
#pragma once

#include <optional>
#include <string_view>

#include "wmf/wmf_types.h"

namespace kmp27::report {

// JPEG, PNG or BMP, decoded once; transparent parts shown over white. The path is Windows-1252, as
// the records hold it; a `\` in it is taken as a separator when the path as written names no
// file. Nothing when no file is there or it cannot be decoded.
std::optional<wmf::RgbImage> load_logo(std::string_view path);

}  // namespace kmp27::report
