/*
 * Keeps the desk's list of windows and uses it to reload them or to switch them off and on around
 * an action.
 */
#include "desk/desk_session.h"

#include <algorithm>

namespace kmp27::desk {

void DeskSession::add_window(QWidget* window, std::function<void()> reload) {
  windows_.emplace_back(window, std::move(reload));
}

// Answers are kept, the empty one for a held right too; the reference stays valid because std::map
// does not move its entries.
const std::string& DeskSession::missing_right(dk71::Right right) {
  const auto known = missing_rights_.find(right);
  if (known != missing_rights_.end()) return known->second;
  return missing_rights_[right] = actions_.missing_right ? actions_.missing_right(right) : std::string();
}

void DeskSession::changed() {
  std::erase_if(windows_, [](const auto& window) { return window.first.isNull(); });
  // A reload may open or close windows: go through a copy.
  const auto windows = windows_;
  // An earlier reload may have destroyed this window, hence the test.
  for (const auto& [window, reload] : windows)
    if (window) reload();
}

void DeskSession::set_acting(bool acting) {
  acting_ = acting;
  watch_.pause(acting);
  // The loop below dereferences without a test, so destroyed windows go first.
  std::erase_if(windows_, [](const auto& window) { return window.first.isNull(); });
  for (const auto& [window, reload] : windows_) window->setEnabled(!acting);
}

}  // namespace kmp27::desk
