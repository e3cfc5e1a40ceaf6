// The engine's private folder of page images: made with mkdtemp, so only this user can read it,
// and removed with everything in it when the report closes. A run that is killed cannot remove its
// folder, so each folder holds a lock for as long as its run lives, and the next run to make one
// removes every folder whose lock nobody holds any more.
#pragma once

#include <string>

namespace kmp27::report {

// A new folder kmp27-pages-XXXXXX under $TMPDIR, else /tmp, whose lock stays held while `owner`
// is open; folders of ended runs there are removed first. Returns "" and sets `path` and `owner`,
// or the reason.
std::string make_private_folder(std::string& path, int& owner);

// The folder and its files, and its lock let go (`owner` closed and set to -1). Returns "" (also
// when it is already gone), or the reason.
std::string remove_folder(const std::string& path, int& owner);

}  // namespace kmp27::report
