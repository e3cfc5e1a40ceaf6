// The suite's device and permission library as the check run calls it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kmp27::wqn55 {

// 1 when a PERMISOS row grants the user the process in the application (trailing blanks ignored),
// else 0. A database error refuses, and the user is told in a message box: a refusal for that
// reason is never silent. Journals a "permission" event.
std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view process);

// The output-device dialog on WQN(); a cancel leaves WQN:PROCESO blank. Journals a "device" event.
void O_GETDEV();

// Why the run that called them last was refused, in one UTF-8 line: the permission (with its user,
// application and process) or the cancelled dialog; empty when neither refused.
std::string refusal();

}  // namespace kmp27::wqn55
