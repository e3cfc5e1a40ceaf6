// The demo company's logo, written beside its database for the report's image control.
#pragma once

#include <string>

namespace kmp27::app::demo {

// A 24-bit bottom-up BMP of 200 by 100 pixels: a navy disc in a gold ring beside three navy bars,
// on cream.
std::string logo_bmp();

}  // namespace kmp27::app::demo
