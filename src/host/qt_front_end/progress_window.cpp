/*
 * Shows a run's progress in a small fixed-size window that the user cannot dismiss. The running
 * code opens it, changes its texts and calls redraw, which reads the percentage through a pointer
 * given at construction. Painting is forced at once, so it does not depend on the run returning to
 * the event loop.
 */
#include "qt_front_end/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "qt_front_end/dialog_units.h"

namespace kmp27::qt_front_end {
namespace {

QLabel* centred_text(QWidget* window, const QRect& place, const char* name) {
  auto* label = new QLabel(window);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(place);
  return label;
}

}  // namespace

// Only the pointer is kept, so the byte it points to must outlive the window's last redraw.
ProgressWindow::ProgressWindow(const std::uint8_t* thermometer) : thermometer_(thermometer) {
  setObjectName("progressWindow");
  setWindowTitle("Report Progress...");
  const QFontMetrics metrics(QApplication::font());
  setFixedSize(dialog_rect(metrics, 0, 0, 142, 59).size());
  bar_ = new QProgressBar(this);
  bar_->setObjectName("thermometer");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setGeometry(dialog_rect(metrics, 15, 15, 111, 12));
  user_string_ = centred_text(this, dialog_rect(metrics, 0, 3, 141, 10), "userString");
  percent_text_ = centred_text(this, dialog_rect(metrics, 0, 30, 141, 10), "percentText");
  // Nothing is connected to it: the run goes on whatever the user does here.
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancel");
  cancel->setAutoDefault(false);
  cancel->setGeometry(dialog_rect(metrics, 45, 42, 50, 15));
}

void ProgressWindow::open_window() {
  QRect place(QPoint(), size());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    place.moveCenter(screen->availableGeometry().center());
  setGeometry(place);
  show();
  // The window system maps the window before anything can be painted in it; only that is waited
  // for, and input meanwhile stays queued, unread.
  const QDeadlineTimer deadline(2000);
  // The window handle exists only after show. Each pass handles events for at most 20 ms, and
  // after 2 seconds the run goes on even if the window was never exposed.
  while (!windowHandle()->isExposed() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  repaint();
}

void ProgressWindow::set_caption(const QString& caption) {
  setWindowTitle(caption);
}

// Control 2 is the upper text and 3 the one below the bar; other numbers are ignored.
void ProgressWindow::set_text(int control, const QString& text) {
  if (control == 2) user_string_->setText(text);
  if (control == 3) percent_text_->setText(text);
}

void ProgressWindow::redraw() {
  // A null pointer shows 0. The bar ignores values above its maximum of 100 and stays where it
  // was.
  bar_->setValue(thermometer_ != nullptr ? *thermometer_ : 0);
  if (isVisible()) repaint();
}

// Escape in a Qt dialog ends here; left empty, it keeps the window open.
void ProgressWindow::reject() {}

// Refusing the event keeps the window up when its close button is used.
void ProgressWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
}

}  // namespace kmp27::qt_front_end
