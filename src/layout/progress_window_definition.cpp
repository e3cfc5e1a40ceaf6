/*
 * Describes the progress window as constant data, built on the first call and shared by every
 * later one.
 */
#include "layout/progress_window_definition.h"

namespace kmp27::layout {

const ProgressWindowDefinition& progress_window() {
  using enum ProgressControlKind;
  // The controls stand in number order, 1 to 4, as the array promises. Both texts span 141 of the
  // 142 units of width, so centring them in their boxes centres them in the window.
  static const ProgressWindowDefinition window{
      .caption = "Report Progress...",
      .width = 142,
      .height = 59,
      .timer_hundredths = 1,
      .controls = {{
          {.number = progress_control::THERMOMETER,
           .kind = progress_bar,
           .box = {15, 15, 111, 12},
           .range = ValueRange{0, 100}},
          {.number = progress_control::USERSTRING,
           .kind = ProgressControlKind::text,
           .box = {0, 3, 141, 10},
           .justification = report::Justification::centre},
          {.number = progress_control::PCTTEXT,
           .kind = ProgressControlKind::text,
           .box = {0, 30, 141, 10},
           .justification = report::Justification::centre},
          {.number = progress_control::CANCEL, .kind = button, .box = {45, 42, 50, 15}, .text = "Cancel"},
      }},
  };
  return window;
}

}  // namespace kmp27::layout
