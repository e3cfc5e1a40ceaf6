// The desk's actions that need a right of their own: greyed (disabled, their tooltip naming the
// missing right) when the user does not hold it, and the right asked again when the action runs.
#pragma once

#include <QAction>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "desk/desk_session.h"

namespace kmp27::desk {

struct ActionRight {
  const char* action;  // the QAction's object name
  dk71::Right right;
};

// Greys the actions of `window` whose right the user lacks.
void grey_missing_rights(QWidget* window, DeskSession& session, std::initializer_list<ActionRight> actions);
// False for an action greyed for a missing right, which nothing else may enable.
bool permitted(const QAction* action);

// The rights' checks as an action runs, off the window thread: empty, or why not (UTF-8).
std::string missing_now(const DeskActions& actions, dk71::Right right);

}  // namespace kmp27::desk
