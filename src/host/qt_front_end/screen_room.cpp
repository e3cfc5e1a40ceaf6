#include "qt_front_end/screen_room.h"

#include <QGuiApplication>
#include <QScreen>

namespace kmp27::qt_front_end {

// A tenth of the room is left for the window manager's frame and title.
QSize within_screen(QSize wanted) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
  return wanted.boundedTo(room * 9 / 10);
}

}  // namespace kmp27::qt_front_end
