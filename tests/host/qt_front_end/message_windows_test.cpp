// The message box and the stop message as the user answers them, also when the check run calls
// from another thread.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "qt_front_end/qt_front_end.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

using frontend::StopAnswer;

// Each test sets up a WindowUser first and only then makes the call that opens a box. The call
// returns once the box is answered, and the watcher's timer gives that answer from the event loop,
// so a user created after the call would come too late.
class MessageWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(start_offscreen_widgets(), ""); }

  // Built with the fixture, before SetUp, so in the first test of the process make_qt_front_end
  // runs while there is no QApplication yet.
  std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({});
};

TEST_F(MessageWindowsTest, MessageBoxShowsCaptionTextAndOneOk) {
  WindowUser user({{"messageBox", [](QWidget& window) {
                      // The cast is unchecked: it rests on the object name "messageBox" belonging
                      // to a QMessageBox.
                      auto& box = static_cast<QMessageBox&>(window);
                      EXPECT_TRUE(box.isModal());
                      EXPECT_EQ(box.windowTitle(), "Imprimir");
                      // The module's texts are Windows-1252: 0xD1 is Ñ.
                      EXPECT_EQ(box.text(), "TERCERO NO ENCONTRADO: PEÑA");
                      EXPECT_EQ(box.icon(), QMessageBox::Information);
                      EXPECT_EQ(box.buttons().size(), 1);
                      click(box, "ok");
                    }}});
  // The literal is split after \xD1 because a hex escape takes every hex digit that follows, and
  // the A would become part of it. The three trailing spaces are absent from the text expected in
  // the box.
  front_end->message_box(
      "TERCERO NO ENCONTRADO: PE\xD1"
      "A   ",
      "Imprimir", frontend::Icon::Information);
  EXPECT_EQ(user.shown(), std::vector<std::string>{"messageBox"});
}

TEST_F(MessageWindowsTest, StopMessageEndsOrGoesOnAsTheUserChooses) {
  struct Case {
    const char* button;
    StopAnswer answer;
  };
  for (const Case& c : {Case{"endProgram", StopAnswer::End}, Case{"goOn", StopAnswer::Continue}}) {
    SCOPED_TRACE(c.button);
    // A fresh user for each case, as a user's list of shown windows keeps growing. Capturing c by
    // reference is sound because the box is answered before stop_message returns, within the same
    // pass of the loop.
    WindowUser user({{"stopMessage", [&](QWidget& window) {
                        auto& box = static_cast<QMessageBox&>(window);
                        EXPECT_TRUE(box.isModal());
                        // Spaces inside the text stay as they are, here two before the 5.
                        EXPECT_EQ(box.text(), "ERROR AL ACTUALIZAR BCT disco lleno  5");
                        click(box, c.button);
                      }}});
    EXPECT_EQ(front_end->stop_message("ERROR AL ACTUALIZAR BCT disco lleno  5"), c.answer);
  }
}

TEST_F(MessageWindowsTest, EscapeAtTheStopMessageGoesOn) {
  WindowUser user({{"stopMessage", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); }}});
  EXPECT_EQ(front_end->stop_message("ERROR"), StopAnswer::Continue);
}

TEST_F(MessageWindowsTest, CallsFromAnotherThreadWaitForTheAnswer) {
  bool on_window_thread = false;
  WindowUser user({{"messageBox",
                    [&](QWidget& box) {
                      on_window_thread = box.thread() == QApplication::instance()->thread();
                      click(box, "ok");
                    }},
                   {"stopMessage", [](QWidget& box) { click(box, "endProgram"); }}});
  StopAnswer answer = StopAnswer::Continue;
  // The worker makes the calls while this thread runs the event loop that shows and answers the
  // boxes. The worker is joined before on_second_thread returns, so answer can be read below
  // without a lock.
  on_second_thread([&] {
    front_end->message_box("AVISO", "Imprimir", frontend::Icon::Information);
    answer = front_end->stop_message("ERROR");
  });
  EXPECT_TRUE(on_window_thread);
  EXPECT_EQ(answer, StopAnswer::End);
  EXPECT_EQ(user.shown(), (std::vector<std::string>{"messageBox", "stopMessage"}));
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
