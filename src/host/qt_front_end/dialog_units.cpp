/*
 * Scales each of a rectangle's four dialog-unit values to pixels on its own, from the metrics of
 * the font passed in.
 */
#include "qt_front_end/dialog_units.h"

#include <cmath>

namespace kmp27::qt_front_end {
namespace {

// With an average character width of 7, 50 units give 350 / 4.0 = 87.5, rounded to 88.
int across(const QFontMetrics& metrics, int units) {
  return static_cast<int>(std::lround(units * metrics.averageCharWidth() / 4.0));
}

int down(const QFontMetrics& metrics, int units) {
  return static_cast<int>(std::lround(units * metrics.height() / 8.0));
}

}  // namespace

QRect dialog_rect(const QFontMetrics& metrics, int x, int y, int width, int height) {
  return {across(metrics, x), down(metrics, y), across(metrics, width), down(metrics, height)};
}

}  // namespace kmp27::qt_front_end
