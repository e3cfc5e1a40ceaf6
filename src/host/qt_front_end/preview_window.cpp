/*
 * Runs the modal preview dialog and tells whether the user left it by printing. Toolbar buttons,
 * their keys and the page box all change the page through `go_to`, which loads the image into the
 * view. The zoom box's current index is the one record of the zoom: the zoom keys only set it, and
 * its change signal calls `rescale`. `rescale` also runs after a page change and a resize, because
 * the scale depends on the page's size and the room around it.
 */
#include "qt_front_end/preview_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "qt_front_end/page_view.h"

namespace kmp27::qt_front_end {
namespace {

struct Zoom {
  const char* label;
  double percent;  // of the page's real size; 0: the whole page in view, -1: the page's width
};
// The position in this table is also the index in the zoom box, so both keep the same order. The
// whole page must stay first: it is the index the box starts with and the one Ctrl+0 selects.
constexpr std::array<Zoom, 7> kZooms{{{"Página completa", 0},
                                      {"Ancho de página", -1},
                                      {"50 %", 50},
                                      {"75 %", 75},
                                      {"100 %", 100},
                                      {"150 %", 150},
                                      {"200 %", 200}}};
// Taken once from the width and once from the height, so a centred page that fills the room has 8
// pixels on each side.
constexpr int kMargin = 16;  // grey around the page, in pixels

class PreviewWindow : public QDialog {
 public:
  PreviewWindow(const text::NumberedNames& pages, const PreviewOptions& options);

 protected:
  // The page box would keep Home, End and their Ctrl forms for its cursor: the window's keys win.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) rescale();
    // Qt asks the focused widget with this event whether it wants a key before trying shortcuts.
    // Swallowing it unaccepted keeps the page box from claiming the key, so the window's action
    // gets it.
    if (event->type() == QEvent::ShortcutOverride && is_window_key(*static_cast<QKeyEvent*>(event))) {
      event->ignore();
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  QAction* action(QToolBar* bar, const QString& label, const char* name, const QList<QKeySequence>& keys);
  void add_zoom_keys();
  bool is_window_key(const QKeyEvent& key) const;
  void go_to(int page);
  // Steps to the next fixed zoom above (+1) or below (-1) the scale shown.
  void step_zoom(int direction);
  void rescale();
  void place(const PreviewOptions& options);

  text::NumberedNames pages_;
  int page_ = 0;  // counted from 1; 0 when there is no page
  QScrollArea* area_ = nullptr;
  PageView* view_ = nullptr;
  QSpinBox* page_number_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QAction* first_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
};

PreviewWindow::PreviewWindow(const text::NumberedNames& pages, const PreviewOptions& options)
    : pages_(pages) {
  setObjectName("previewDialog");
  setWindowTitle("Vista Previa");
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName("previewToolBar");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(bar);

  const int count = static_cast<int>(pages_.size());
  first_ = action(bar, "<< Primera", "firstPageAction",
                  {QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::Key_Home)});
  previous_ = action(bar, "< Anterior", "previousPageAction", {QKeySequence(Qt::Key_PageUp)});
  page_number_ = new QSpinBox(bar);
  page_number_->setObjectName("pageNumber");
  // Without pages the range is 0 to 0, which matches `page_` being 0.
  page_number_->setRange(count > 0 ? 1 : 0, std::max(count, 0));
  page_number_->setEnabled(count > 1);
  bar->addWidget(new QLabel(" Página ", bar));
  bar->addWidget(page_number_);
  auto* page_count = new QLabel(QStringLiteral(" de %1 ").arg(count), bar);
  page_count->setObjectName("pageCount");
  bar->addWidget(page_count);
  next_ = action(bar, "Siguiente >", "nextPageAction", {QKeySequence(Qt::Key_PageDown)});
  last_ = action(bar, "Última >>", "lastPageAction",
                 {QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::Key_End)});
  bar->addSeparator();
  zoom_ = new QComboBox(bar);
  zoom_->setObjectName("zoom");
  for (const Zoom& zoom : kZooms) zoom_->addItem(zoom.label);
  zoom_->setEnabled(options.allow_user_zoom);
  zoom_->setToolTip("Ctrl++ acerca, Ctrl+- aleja, Ctrl+0 muestra la página completa");
  bar->addWidget(new QLabel(" Zoom ", bar));
  bar->addWidget(zoom_);
  bar->addSeparator();
  QAction* print = action(bar, "&Imprimir", "printAction", QKeySequence::keyBindings(QKeySequence::Print));
  QAction* close = action(bar, "&Cerrar", "closeAction", {});
  // With user zoom off the box is disabled and these keys do not exist, so the index stays at 0,
  // the whole page.
  if (options.allow_user_zoom) add_zoom_keys();

  area_ = new QScrollArea(this);
  area_->setObjectName("pageArea");
  area_->setBackgroundRole(QPalette::Dark);
  area_->setAlignment(Qt::AlignCenter);
  view_ = new PageView(area_);
  area_->setWidget(view_);
  // The filter calls `rescale`, which uses the area, the view and the zoom box, so it is installed
  // once all three exist.
  area_->viewport()->installEventFilter(this);
  page_number_->installEventFilter(this);
  layout->addWidget(area_, 1);

  // The signals are connected only after the widgets are filled: setting the page range and adding
  // the first zoom entry already change values, and would otherwise call `go_to` and `rescale`
  // while the view was still null.
  connect(first_, &QAction::triggered, this, [this] { go_to(1); });
  connect(previous_, &QAction::triggered, this, [this] { go_to(page_ - 1); });
  connect(next_, &QAction::triggered, this, [this] { go_to(page_ + 1); });
  connect(last_, &QAction::triggered, this, [this] { go_to(static_cast<int>(pages_.size())); });
  connect(page_number_, &QSpinBox::valueChanged, this, [this](int page) { go_to(page); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { rescale(); });
  connect(print, &QAction::triggered, this, &QDialog::accept);
  connect(close, &QAction::triggered, this, &QDialog::reject);

  // Moves `page_` from 0 to 1, which loads the first image; with no pages it only sets the box and
  // disables the buttons.
  go_to(1);
  place(options);
}

// The button shows the label's mnemonic underlined, and its Alt key presses it: a tool button
// takes the action's icon text, which would drop the "&".
QAction* PreviewWindow::action(QToolBar* bar, const QString& label, const char* name,
                               const QList<QKeySequence>& keys) {
  QAction* action = bar->addAction(label);
  action->setObjectName(name);
  action->setIconText(label);
  action->setShortcuts(keys);
  return action;
}

void PreviewWindow::add_zoom_keys() {
  const auto add = [this](const char* name, const QList<QKeySequence>& keys, auto act) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, act);
    // These actions have no button, and a shortcut works only once its action is added to a
    // widget.
    addAction(action);
  };
  add("zoomInAction", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      [this] { step_zoom(1); });
  add("zoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { step_zoom(-1); });
  add("wholePageAction", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { zoom_->setCurrentIndex(0); });
}

// Searches all descendants, because the toolbar's actions belong to the bar and the zoom actions
// to the window. A new action's shortcuts are therefore covered without a list to maintain.
bool PreviewWindow::is_window_key(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* action : findChildren<QAction*>())
    if (action->shortcuts().contains(pressed)) return true;
  return false;
}

// Works from the scale on screen, so it can also step from a fitted page. At 96 dpi a letter page
// 510 pixels wide shows at 62.5 %: +1 picks 75 and -1 picks 50. Beyond the last fixed zoom nothing
// changes.
void PreviewWindow::step_zoom(int direction) {
  const double shown = view_->width() / view_->inches().width() * 100 / logicalDpiX();
  int best = -1;
  for (int index = 0; index < static_cast<int>(kZooms.size()); ++index) {
    const double percent = kZooms[index].percent;
    // Skips the two fitted entries and those on the wrong side. The half percent absorbs the
    // rounding of the width to whole pixels, which could otherwise select the zoom already shown.
    if (percent <= 0 || (percent - shown) * direction <= 0.5) continue;
    if (best < 0 || (percent - kZooms[best].percent) * direction < 0) best = index;
  }
  if (best >= 0) zoom_->setCurrentIndex(best);
}

// Accepts any number and brings it into range: with 3 pages, 4 becomes 3 and 0 becomes 1. The
// lower bound drops to 0 when there are no pages, since `std::clamp` needs bounds in order.
void PreviewWindow::go_to(int page) {
  const int count = static_cast<int>(pages_.size());
  page = std::clamp(page, std::min(1, count), count);
  if (page != page_) {
    page_ = page;
    view_->set_page(page > 0 ? pages_[page - 1] : std::string());
    rescale();
  }
  // This may signal a change and enter `go_to` again. `page_` is already set by then, so the inner
  // call loads nothing and the recursion ends there.
  page_number_->setValue(page_);
  first_->setEnabled(page_ > 1);
  previous_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < count);
  last_->setEnabled(page_ < count);
}

// Turns the chosen zoom into pixels per inch for the current page. With a viewport of 866 x 1116
// the room is 850 x 1100, so a whole letter page gets 100; a fixed 150 % at 96 dpi gets 144.
void PreviewWindow::rescale() {
  const double percent = kZooms[std::max(zoom_->currentIndex(), 0)].percent;
  const QSizeF inches = view_->inches();
  const QSize room = area_->viewport()->size() - QSize(kMargin, kMargin);
  double pixels_per_inch = logicalDpiX() * percent / 100;
  if (percent == 0)
    pixels_per_inch = std::min(room.width() / inches.width(), room.height() / inches.height());
  // The scroll bar's width is left free because a page fitted to the width is often taller than
  // the view.
  if (percent < 0)
    pixels_per_inch = (room.width() - area_->verticalScrollBar()->sizeHint().width()) / inches.width();
  // In a very small window the room can be zero or negative; the floor keeps the scale positive.
  view_->set_scale(std::max(pixels_per_inch, 1.0));
}

// Without a window manager a maximised window keeps its size, so the window takes the screen's
// room itself.
void PreviewWindow::place(const PreviewOptions& options) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (options.maximize) {
    setGeometry(room);
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  // On an available area of 1920 x 1040 this gives a centred window of 900 x 936.
  QRect window(0, 0, std::min(900, room.width()), room.height() * 9 / 10);
  window.moveCenter(room.center());
  setGeometry(window);
}

}  // namespace

// Blocks until the dialog closes. Only the print action accepts it; the close action and Escape
// both give false.
bool run_preview(const text::NumberedNames& pages, const PreviewOptions& options) {
  PreviewWindow window(pages, options);
  return window.exec() == QDialog::Accepted;
}

}  // namespace kmp27::qt_front_end
