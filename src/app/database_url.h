// What the program itself needs to know about a database URL; the dictionary does the rest.
#pragma once

#include <filesystem>
#include <string>

namespace kmp27::app {

// Where init-db --demo writes the logo: the database file's folder, the working directory for a
// server database.
std::filesystem::path logo_folder(const std::string& url);

}  // namespace kmp27::app
