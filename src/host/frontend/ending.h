// How a run ends in the middle: the program's end, which the program installs, and the halt of the
// page drawing once the program has begun to end on a signal. Nothing here ends the process itself.
#pragma once

#include <functional>
#include <string_view>

namespace kmp27::frontend {

// Runs the end actions, says `reason` (UTF-8, one line) on stderr and leaves the process with
// `exit_code`; it does not return.
using ProgramEnd = void (*)(int exit_code, std::string_view reason);
// The program's end, asked for when the user ends the program at a stop message.
void install_program_end(ProgramEnd end);
[[noreturn]] void end_program(int exit_code, std::string_view reason);

// Actions run before the process ends in the middle of a run, at a stop message or on a signal
// (temporary folders, file locks). Returns an id for remove_end_action.
int add_end_action(std::function<void()> action);
void remove_end_action(int id);
// For the program's end: the actions, newest first, each once.
void run_end_actions();

// Once the program has begun to end on a signal, no page is drawn any more while its files are
// removed: halt_if_ending, called before each page is drawn, then blocks for good.
void begin_ending();
void halt_if_ending();

}  // namespace kmp27::frontend
