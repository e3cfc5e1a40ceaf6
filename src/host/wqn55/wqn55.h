// The suite's device and permission library as the check run calls it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kmp27::wqn55 {

// Whether a PERMISOS row grants the user the process in the application (trailing blanks ignored).
// A database error refuses, and the user is told in a message box (`told`): a refusal for that
// reason is never silent. Journals a "permission" event.
struct Permission {
  bool granted = false;
  bool told = false;
  std::string refusal;  // UTF-8, one line, naming the user, application and process; empty when granted
};
Permission check_permission(std::string_view user, std::string_view application, std::string_view process);
// The same as the suite asks it: 1 when granted, else 0.
std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view process);

// The output-device dialog on WQN(); a cancel leaves WQN:PROCESO blank. Journals a "device" event.
void O_GETDEV();

}  // namespace kmp27::wqn55
