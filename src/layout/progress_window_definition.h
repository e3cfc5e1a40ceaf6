// The progress window as plain data. Units are dialog units of the system's default dialog font
// (across: a quarter of the average character width; down: an eighth of the character height).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "report/justification.h"

namespace kmp27::layout {

// Control numbers, as the progress display addresses them.
namespace progress_control {
inline constexpr int THERMOMETER = 1;
inline constexpr int USERSTRING = 2;
inline constexpr int PCTTEXT = 3;
inline constexpr int CANCEL = 4;
}  // namespace progress_control

enum class ProgressControlKind { progress_bar, text, button };

struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogPoint {
  int x = 0;
  int y = 0;
};

struct ValueRange {
  int low = 0;
  int high = 0;
};

struct ProgressControl {
  int number = 0;
  ProgressControlKind kind = ProgressControlKind::text;
  DialogRect box;
  std::string_view text{};  // starting text or button caption
  report::Justification justification = report::Justification::left;
  std::optional<ValueRange> range{};  // the bar only
};

struct ProgressWindowDefinition {
  std::string_view caption;
  int width = 0;
  int height = 0;
  std::optional<DialogPoint> position{};    // nothing: centred on the screen
  int timer_hundredths = 0;                 // asked for; no one handles its ticks
  std::array<ProgressControl, 4> controls;  // by number
};

const ProgressWindowDefinition& progress_window();

}  // namespace kmp27::layout
