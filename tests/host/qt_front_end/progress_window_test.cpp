// The progress window: its size in dialog units of the default font, centred on the screen, its
// bar following the thermometer only when redrawn, and a Cancel button, Escape and a close that
// change nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "qt_front_end/qt_front_end.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

// Searches hidden windows as well as visible ones, so null means that no such window exists, not
// merely that it is out of sight.
QWidget* progress_window() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "progressWindow") return window;
  return nullptr;
}

// The progress calls return without waiting for an answer, so these tests work the window directly
// and need no WindowUser. Each starts with the window open, the thermometer at 0 and "0% Proceso"
// already drawn.
class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_offscreen_widgets(), "");
    // The front end is given the address, not the value: later changes to thermometer reach the
    // bar through it at a redraw.
    front_end->progress_prepare(&thermometer);
    ASSERT_NE(progress_window(), nullptr);
    EXPECT_FALSE(progress_window()->isVisible()) << "prepared, not shown";
    front_end->progress_open();
    front_end->progress_set_text(3, "0% Proceso");
    front_end->progress_set_caption("Generando   Reporte");
    front_end->progress_set_text(2, "");
    front_end->progress_redraw();
  }

  // Declared before front_end, so it is destroyed after it and the address handed over stays valid
  // for the front end's whole life.
  std::uint8_t thermometer = 0;
  std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({});
};

TEST_F(ProgressWindowTest, SizedInDialogUnitsAndCentredOnTheScreen) {
  QWidget& window = *progress_window();
  const QFontMetrics font(QApplication::font());
  // A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
  // font height. With a font 6 wide and 13 high, 142 by 59 units give 213 by 96 pixels, the height
  // rounded from 95.875.
  const auto across = [&](int units) { return qRound(units * font.averageCharWidth() / 4.0); };
  const auto down = [&](int units) { return qRound(units * font.height() / 8.0); };
  EXPECT_EQ(window.size(), QSize(across(142), down(59)));
  EXPECT_EQ(child(window, "thermometer").geometry(), QRect(across(15), down(15), across(111), down(12)));
  EXPECT_EQ(child(window, "userString").geometry(), QRect(0, down(3), across(141), down(10)));
  EXPECT_EQ(child(window, "percentText").geometry(), QRect(0, down(30), across(141), down(10)));
  EXPECT_EQ(child(window, "cancel").geometry(), QRect(across(45), down(42), across(50), down(15)));
  EXPECT_EQ(child<QLabel>(window, "userString").alignment(), Qt::AlignCenter);
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // One pixel of slack, as the centre of an even size falls between two pixels and is rounded.
  EXPECT_LE((window.geometry().center() - centre).manhattanLength(), 1);
}

TEST_F(ProgressWindowTest, ShowsTheTextsAndTheBarAtTheRedraw) {
  QWidget& window = *progress_window();
  EXPECT_EQ(window.windowTitle(), "Generando   Reporte");
  EXPECT_EQ(child<QLabel>(window, "percentText").text(), "0% Proceso");
  thermometer = 37;
  EXPECT_EQ(child<QProgressBar>(window, "thermometer").value(), 0) << "the bar moves only when redrawn";
  // Slot 2 is the line above the bar, userString, and slot 3 the one below it, percentText.
  front_end->progress_set_text(2, "Generando Cheques 37");
  front_end->progress_set_text(3, " 37% Procesado");
  front_end->progress_redraw();
  EXPECT_EQ(child<QProgressBar>(window, "thermometer").value(), 37);
  EXPECT_EQ(child<QLabel>(window, "userString").text(), "Generando Cheques 37");
  EXPECT_EQ(child<QLabel>(window, "percentText").text(), " 37% Procesado");
}

TEST_F(ProgressWindowTest, CancelEscapeAndCloseChangeNothing) {
  QWidget& window = *progress_window();
  // None of the three may hide the window or alter its text; a press that closed it would already
  // fail the visibility check below.
  click(window, "cancel");
  QTest::keyClick(&window, Qt::Key_Escape);
  window.close();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(child<QLabel>(window, "percentText").text(), "0% Proceso");
  // The reference window must not be used from here on, since the release does away with the
  // widget behind it.
  front_end->progress_release();
  EXPECT_EQ(progress_window(), nullptr) << "released";
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
