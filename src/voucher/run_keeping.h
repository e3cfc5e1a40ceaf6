// A run goes on taking numbers and delivering pages only while no other run can have taken it for
// ended: its connection and its presence lock are kept across a server that ended their sessions,
// or the run stops there, telling the user once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Where no movement lock is held and no transaction is open (before a movement, before delivery).
// False once the run has stopped: told once in a message that says how many of the selection's
// movements, `left`, it leaves unprepared, and the program's exit code says that pages were not
// delivered. A connection made again after the movement `failed` (key, blank when none) failed
// with it is told too, that movement staying pending.
bool run_goes_on(Preparation& state, std::size_t left, std::string_view failed = {});
// Before a movement's commit, its transaction open: the presence lock only. False with `why` when
// it is lost; the caller rolls the movement back, then stops the run with stop_run().
bool presence_kept(const Preparation& state, std::string& why);
// The run stops: told once, as run_goes_on() tells it.
void stop_run(Preparation& state, const std::string& why, std::size_t left);

}  // namespace kmp27::voucher
