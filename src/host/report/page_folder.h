// The engine's private folder of page images: made with mkdtemp, so only this user can read it,
// and removed with everything in it when the report closes.
#pragma once

#include <string>

namespace kmp27::report {

// A new folder under $TMPDIR, else /tmp. Returns "" and sets `path`, or the reason.
std::string make_private_folder(std::string& path);

// The folder and its files. Returns "" (also when it is already gone), or the reason.
std::string remove_folder(const std::string& path);

}  // namespace kmp27::report
