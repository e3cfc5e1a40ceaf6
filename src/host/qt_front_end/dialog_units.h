// Dialog units, the measure of the layout's windows: across, a quarter of the font's average
// character width; down, an eighth of its character height.
#pragma once

#include <QFontMetrics>
#include <QRect>

namespace kmp27::qt_front_end {

QRect dialog_rect(const QFontMetrics& metrics, int x, int y, int width, int height);

}  // namespace kmp27::qt_front_end
