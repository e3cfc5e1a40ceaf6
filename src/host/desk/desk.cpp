/*
 * Runs the desk for the length of one call; the session is declared first so that it outlives the
 * window.
 */
#include "desk/desk.h"

#include <QApplication>

#include "desk/desk_session.h"
#include "desk/main_window.h"

namespace kmp27::desk {

int run_desk(const DeskSetup& setup, DeskActions actions) {
  DeskSession session(setup, std::move(actions));
  MainWindow window(session);
  window.show();
  return QApplication::exec();
}

}  // namespace kmp27::desk
