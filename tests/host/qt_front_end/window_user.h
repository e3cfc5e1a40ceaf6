// The Qt front end's tests play the user: a widgets application on the offscreen platform, and a
// watcher that acts on each window as soon as it is on screen, clicking and typing on its real
// widgets with Qt Test, from the window thread's event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fonts/font_setup.h"

namespace kmp27::qt_front_end::test {

// "" or why the fonts could not be set up. The application lives until the process ends.
inline const std::string& start_offscreen_widgets() {
  static const std::string error = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices (no size hints, no runtime folder) are not the test's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
    });
    std::string why = fonts::use_project_fonts();
    static int argc = 1;
    static char name[] = "kmp27_qt_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return why;
  }();
  return error;
}

template <typename Widget = QWidget>
Widget& child(QWidget& window, const char* name) {
  Widget* found = window.findChild<Widget*>(name);
  if (found == nullptr) throw std::runtime_error(std::string("no widget ") + name);
  return *found;
}

// Near the left edge: a check box or radio button takes clicks only on its box and label.
inline void click(QWidget& button) {
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier,
                    QPoint(std::min(button.width() / 2, 8), button.height() / 2));
}

inline void click(QWidget& window, const char* name) {
  click(child(window, name));
}

// Replaces the text of a field as a user does: select all, then type; characters without a key
// of their own arrive as an input method sends them.
inline void type_into(QWidget& window, const char* name, const QString& text) {
  QWidget& field = child(window, name);
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&field, Qt::Key_Delete);
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(&field, c.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&field, &press);
  }
}

// Acts on every top-level window that comes on screen, by its object name (Qt's own dialogs: their
// class name, "QFontDialog"), once each. A window
// without an action, or one still open when the time is up, fails the test and is closed, so a
// modal window never keeps the test waiting.
class WindowUser {
 public:
  using Action = std::function<void(QWidget&)>;

  explicit WindowUser(std::map<QString, Action> actions, int timeout_ms = 20000)
      : actions_(std::move(actions)), deadline_(timeout_ms) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(5);
  }

  // The object names of the windows seen, in the order they came.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  void look() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || handled(window)) continue;
      seen_.emplace_back(window);
      const QString name =
          window->objectName().isEmpty() ? QString(window->metaObject()->className()) : window->objectName();
      shown_.push_back(name.toStdString());
      const auto action = actions_.find(name);
      if (action == actions_.end()) {
        ADD_FAILURE() << "window nobody expected: " << name.toStdString();
        window->close();
        continue;
      }
      // Apart from this look, so windows the action opens are looked at too.
      QTimer::singleShot(0, window, [act = action->second, window] { act(*window); });
    }
    if (deadline_.hasExpired()) {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "window left open: " << modal->objectName().toStdString();
        modal->close();
      }
    }
  }

  bool handled(QWidget* window) const {
    for (const QPointer<QWidget>& seen : seen_)
      if (seen == window) return true;
    return false;
  }

  std::map<QString, Action> actions_;
  QDeadlineTimer deadline_;
  QTimer timer_;
  std::vector<QPointer<QWidget>> seen_;
  std::vector<std::string> shown_;
};

// Answers the question before a file that exists is replaced: replaces it or keeps it, keeping each
// question's text in `questions`.
inline WindowUser::Action answer_replace(std::vector<std::string>& questions, bool replace) {
  return [&questions, replace](QWidget& box) {
    questions.push_back(static_cast<QMessageBox&>(box).text().toStdString());
    click(box, replace ? "replace" : "keep");
  };
}

// Runs `work` on a thread of its own while the window thread's event loop runs, and returns when
// it is done: the way the suite calls the check run from another thread.
inline void on_second_thread(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

}  // namespace kmp27::qt_front_end::test
