// The progress window's texts and bar while the run prepares movements: 500 steps make 100 %.
#pragma once

#include "check_run/run_state.h"

namespace kmp27::check_run {

inline constexpr int kUserString = 2;
inline constexpr int kPercentText = 3;

// Opens the window with its starting texts.
void progress_start(RunState& state);
// One movement prepared: the bar and the percentage text change at every fifth step.
void progress_step(RunState& state);
// The movement loop prepared one more movement, `prepared` so far: the user string tells the
// percentage of the selection prepared, and the bar takes a step.
void progress_prepared(RunState& state, std::int32_t prepared);

}  // namespace kmp27::check_run
