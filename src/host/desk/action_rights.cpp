/*
 * Disables the actions whose right is missing and marks them with a dynamic property, which later
 * tells them from actions disabled for another reason.
 */
#include "desk/action_rights.h"

#include "desk/desk_text.h"

namespace kmp27::desk {
namespace {

constexpr const char* kMissing = "missingRight";

}  // namespace

void grey_missing_rights(QWidget* window, DeskSession& session, std::initializer_list<ActionRight> actions) {
  for (const ActionRight& wanted : actions) {
    auto* action = window->findChild<QAction*>(wanted.action);
    if (action == nullptr) continue;
    const std::string& missing = session.missing_right(wanted.right);
    if (missing.empty()) continue;
    action->setProperty(kMissing, true);
    action->setEnabled(false);
    action->setToolTip(shown(missing));
  }
}

// A property that was not set reads as an invalid QVariant, whose toBool is false, so an unmarked
// action is permitted.
bool permitted(const QAction* action) {
  return !action->property(kMissing).toBool();
}

std::string missing_now(const DeskActions& actions, dk71::Right right) {
  return actions.missing_right ? actions.missing_right(right) : std::string();
}

}  // namespace kmp27::desk
