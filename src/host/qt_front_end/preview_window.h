// The print preview (window title "Vista Previa"): the page images one at a time, one page across
// and one down, from page 1, with page navigation, zoom, and the two answers: print or close.
// Printing is only the answer; the pages print when the report closes, with the run's settings.
#pragma once

#include <string>
#include <vector>

#include "text/numbered_names.h"

namespace kmp27::qt_front_end {

// The two options the check run switches on before the display.
struct PreviewOptions {
  bool allow_user_zoom = false;  // the zoom choice is offered; off, the page stays at the default zoom
  bool maximize = false;         // the window opens maximised, over the whole screen
};

// The default zoom shows the whole page in the window. True when the user chose to print.
bool run_preview(const text::NumberedNames& pages, const PreviewOptions& options);

}  // namespace kmp27::qt_front_end
