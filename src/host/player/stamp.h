// A text the player draws across an area of some sheets, over what their page images show, so that
// the page images stay as they were rendered: a copy's check voided, a sample marked.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "wmf/wmf_types.h"

namespace kmp27::player {

struct Stamp {
  wmf::Rect area{};  // thousandths of an inch from the page image's top-left corner
  // The text for a sheet (UTF-8), by copy (0 the first) and page (0 the first); empty for none.
  std::function<std::string(int copy, std::size_t page)> text{};
};

}  // namespace kmp27::player
