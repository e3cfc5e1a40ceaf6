/*
 * Pins the progress window's definition as plain data, with no window opened: first the window's
 * own values, then each control against a row of expected values in the same order, and last the
 * limits of the bar's range.
 */
#include "layout/progress_window_definition.h"

#include <gtest/gtest.h>

namespace {

using namespace kmp27::layout;
using kmp27::report::Justification;

TEST(ProgressWindowDefinition, WindowAndControlsAsLaidOut) {
  const ProgressWindowDefinition& w = progress_window();
  EXPECT_EQ(w.caption, "Report Progress...");
  EXPECT_EQ(w.width, 142);
  EXPECT_EQ(w.height, 59);
  EXPECT_FALSE(w.position.has_value());
  EXPECT_EQ(w.timer_hundredths, 1);

  struct Row {
    ProgressControlKind kind;
    std::array<int, 4> box;
    std::string_view text;
    Justification justification;
  };
  const Row rows[] = {
      {ProgressControlKind::progress_bar, {15, 15, 111, 12}, "", Justification::left},
      {ProgressControlKind::text, {0, 3, 141, 10}, "", Justification::centre},
      {ProgressControlKind::text, {0, 30, 141, 10}, "", Justification::centre},
      {ProgressControlKind::button, {45, 42, 50, 15}, "Cancel", Justification::left},
  };
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const ProgressControl& c = w.controls[i];
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.number, static_cast<int>(i) + 1);
    EXPECT_EQ(c.kind, rows[i].kind);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{c.box.x, c.box.y, c.box.width, c.box.height}), rows[i].box);
    EXPECT_EQ(c.text, rows[i].text);
    EXPECT_EQ(c.justification, rows[i].justification);
    // Controls are numbered from 1 in array order, and only the one numbered THERMOMETER may carry
    // a range.
    EXPECT_EQ(c.range.has_value(), c.number == progress_control::THERMOMETER);
  }
  EXPECT_EQ(w.controls[0].range->low, 0);
  EXPECT_EQ(w.controls[0].range->high, 100);
}

}  // namespace
