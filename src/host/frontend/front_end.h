// The front end the module asks (frontend/front_end_interface.h): the one a program installs, and
// the free functions the module calls, which write the journal's events and then ask that front
// end, so both front ends journal the same way. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/check_confirmation.h"
#include "frontend/front_end_interface.h"
#include "text/numbered_names.h"

namespace kmp27::frontend {

void install(std::unique_ptr<FrontEnd> front_end);
// The open run's front end, else the installed one.
FrontEnd& current();

// Both run the open run's hook first (frontend/run_scope.h), which lets go of its database work.
// The module tells its failures after its writes are rolled back, so that this never abandons a
// movement that would otherwise print.
void message_box(std::string_view text, std::string_view caption, Icon icon = Icon::Information);
// Returns when the user goes on. When the user ends the program, the program's end runs with exit
// code 3 (frontend/ending.h); this call does not return.
void stop_message(std::string_view text);

bool device_dialog(frontend::OutputSettings& settings);

void progress_prepare(const std::uint8_t* thermometer);
void progress_open();
void progress_set_caption(std::string_view caption);
void progress_set_text(int control, std::string_view text);
// Journals what the window shows once its start texts are set.
void progress_started();
void progress_redraw();
// Not journaled: the journal's progress events record what the window shows.
void progress_count(std::int64_t prepared, std::int64_t total);
void progress_release();

bool preview(const text::NumberedNames& page_files);

// Asks the front end about the checks and journals a "confirm" event: the question, the number of
// checks and the answer ("all", "none", the numbers that printed badly, or null when left open).
CheckAnswers confirm_checks(CheckQuestion question, const CheckList& checks);

}  // namespace kmp27::frontend
