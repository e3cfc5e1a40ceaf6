// A run that cannot start (no folder for its page images, a font the page cannot hold) ends before
// its first movement, so that no number is taken for a page that could never be drawn. The reason
// is kept for the program, which says it in one line and exits with 1.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::frontend {

// `reason` in UTF-8; the first one given is kept.
void refuse_run(std::string_view reason);
// Empty when the run was not refused.
std::string run_refusal();
void clear_run_refusal();

}  // namespace kmp27::frontend
