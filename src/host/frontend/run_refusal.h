// A run that cannot start (no folder for its page images, a font the page cannot hold) ends before
// its first movement, so that no number is taken for a page that could never be drawn. The reason
// is the run's outcome's (frontend/run_scope.h), which the program says in one line and exits
// with 1.
#pragma once

#include <string_view>

namespace kmp27::frontend {

// `reason` in UTF-8; the first one given is kept.
void refuse_run(std::string_view reason);

}  // namespace kmp27::frontend
