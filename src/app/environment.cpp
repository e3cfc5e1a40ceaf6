/*
 * Gathers the process's defaults from environment variables, the user's settings file and the
 * passwd database, and tells whether a window could be seen.
 */
#include "environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "user_settings.h"

namespace kmp27::app {

// Goes by the effective user id, not by USER or LOGNAME, so changing those variables does not
// change the name. Id 1000 without an entry gives "1000".
std::string login_name() {
  const uid_t uid = ::geteuid();
  if (const passwd* entry = ::getpwuid(uid); entry && entry->pw_name && *entry->pw_name)
    return entry->pw_name;
  // A user id without a passwd entry (some containers) is known by its number.
  return std::to_string(uid);
}

Environment process_environment() {
  Environment environment;
  if (const char* db = std::getenv("KMP27_DB")) environment.database = db;
  if (const char* printer = std::getenv("PRINTER")) environment.printer = printer;
  environment.settings = read_user_settings(user_settings_path());
  environment.login = login_name();
  // A variable set to an empty text counts as not set.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  environment.display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  return environment;
}

// QT_QPA_PLATFORM matters only when neither display variable holds a value. It is compared by its
// start because options may follow the name: "vnc:size=800x600" passes, "offscreen" with or
// without options does not.
bool windows_possible() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') return false;
  const std::string_view name(platform);
  return !name.starts_with("offscreen") && !name.starts_with("minimal");
}

}  // namespace kmp27::app
