/*
 * Runs work directly on the application's own thread and by a blocking queued call from any other,
 * since a thread that blocks on itself would deadlock.
 */
#include "qt_front_end/window_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace kmp27::qt_front_end {

void on_window_thread(const std::function<void()>& work) {
  QCoreApplication* application = QCoreApplication::instance();
  if (QThread::currentThread() == application->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

}  // namespace kmp27::qt_front_end
