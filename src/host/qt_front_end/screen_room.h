// The size a window may take so that all of it, frame included, stays on the screen's free room
// (the screen less its panels); a list inside it scrolls for the rest.
#pragma once

#include <QSize>

namespace kmp27::qt_front_end {

QSize within_screen(QSize wanted);

}  // namespace kmp27::qt_front_end
