// The user's settings file, $XDG_CONFIG_HOME/kmp27/kmp27.conf (else ~/.config/kmp27/kmp27.conf):
// `key = value` lines in UTF-8 giving the defaults of the options db, company, user, app and
// printer; a line whose first non-blank character is '#' is a comment. The options and the
// environment (KMP27_DB, PRINTER) stand above it, the built-in defaults below it.
#pragma once

#include <string>
#include <string_view>

#include "options.h"

namespace kmp27::app {

// The file's path from the environment; empty when there is neither XDG_CONFIG_HOME nor HOME.
std::string user_settings_path();

// The settings the text holds, or its error for the first line that is not one of them (unknown
// key, a key given twice, a line without '=', bytes that are not UTF-8). `path` names the file.
UserSettings parse_user_settings(std::string_view text, const std::string& path);
// The file read; no values and no error when it does not exist.
UserSettings read_user_settings(const std::string& path);

// Sets `key = value` in the file, keeping every other line, and makes its folder when missing. The
// file is replaced whole or not at all, readable by its owner alone (a database URL may hold a
// password). The error line without the program's name, or empty.
std::string remember_setting(const std::string& path, std::string_view key, std::string_view value);

}  // namespace kmp27::app
