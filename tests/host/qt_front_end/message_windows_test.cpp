// The message box and the stop message as the user answers them, also when the check run calls
// from another thread.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>

#include "qt_front_end/check_list_text.h"
#include "qt_front_end/qt_front_end.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

using frontend::StopAnswer;

// Each test sets up a WindowUser with one action per window name before it calls the front end,
// because the call returns only once the window is answered. The action therefore has to end by
// answering the window, and shown() then tells which windows came up, in order.
class MessageWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(start_offscreen_widgets(), ""); }

  // Built with the fixture, before SetUp calls start_offscreen_widgets, so making a front end must
  // not need widgets to be running yet.
  std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({});
};

TEST_F(MessageWindowsTest, MessageBoxShowsCaptionTextAndOneOk) {
  WindowUser user({{"messageBox", [](QWidget& window) {
                      auto& box = static_cast<QMessageBox&>(window);
                      EXPECT_TRUE(box.isModal());
                      EXPECT_EQ(box.windowTitle(), "Imprimir");
                      // The module's texts are Windows-1252: 0xD1 is Ñ.
                      EXPECT_EQ(box.text(), "TERCERO NO ENCONTRADO: PEÑA");
                      EXPECT_EQ(box.icon(), QMessageBox::Information);
                      EXPECT_EQ(box.buttons().size(), 1);
                      click(box, "ok");
                    }}});
  // The literal is split after \xD1 because a hex escape takes in every hex digit that follows,
  // and the A of PEÑA is one. The three blanks at the end must not reach the box, whose text is
  // compared without them.
  front_end->message_box(
      "TERCERO NO ENCONTRADO: PE\xD1"
      "A   ",
      "Imprimir", frontend::Icon::Information);
  // Without this check the test would pass even if no window came up, since the expectations above
  // run only inside the action.
  EXPECT_EQ(user.shown(), std::vector<std::string>{"messageBox"});
}

TEST(CheckListText, ReadsEachCheckOrRunWithItsAccount) {
  struct Case {
    const char* text;
    std::optional<CheckListText> list;
  };
  // A semicolon starts a new account and a comma keeps the current one, so "111-1 700-702, 705"
  // gives "111-1 700-702" and "111-1 705", a run staying on one line. Text that does not fit the
  // pattern to its end gives no list at all: "; disco lleno" after a good check rejects the whole
  // message.
  const Case cases[] = {
      {"CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: 111-1 700-702, 705; 110-123456-78 457",
       CheckListText{"CHEQUES NO ENTREGADOS, QUEDAN TOMADOS:",
                     {"111-1 700-702", "111-1 705", "110-123456-78 457"}}},
      {"CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: 111-1 700",
       CheckListText{"CHEQUES NO ENTREGADOS, QUEDAN TOMADOS:", {"111-1 700"}}},
      {"TERCERO NO ENCONTRADO: PEÑA", std::nullopt},
      {"CHEQUES 111-1 700, 702 YA CONFIRMADOS POR OTRA CORRIDA: impreso", std::nullopt},
      {"CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: 111-1 700; disco lleno", std::nullopt},
      {"MOVIMIENTO EN USO 12", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<CheckListText> list = check_list_text(QString::fromUtf8(c.text));
    // Both must agree on having a list before either is dereferenced below; cases without one end
    // at the continue.
    ASSERT_EQ(list.has_value(), c.list.has_value());
    if (!list) continue;
    EXPECT_EQ(list->heading, c.list->heading);
    EXPECT_EQ(list->lines, c.list->lines);
  }
}

// At about 145 checks the paragraph was taller than the screen and broke accounts from their
// numbers: the list scrolls in a window that fits the screen, one check a line.
TEST_F(MessageWindowsTest, ALongListOfChecksScrollsInsideTheScreen) {
  std::string text = "CHEQUES NO ENTREGADOS, QUEDAN TOMADOS: 110-123456-78";
  QStringList lines;
  // Builds the message and the expected rows side by side. The account is written only at n = 0
  // and n = 100, yet each row must carry it: n = 1 adds ", 1002" to the text and "110-123456-78
  // 1002" to the rows, n = 100 adds "; 222-2 1200".
  for (int n = 0; n < 150; ++n) {
    const std::string account = n < 100 ? "110-123456-78" : "222-2";
    if (n == 100) text += "; 222-2";
    const std::string number = std::to_string(1000 + 2 * n);
    text += (n == 0 || n == 100 ? " " : ", ") + number;
    lines << QString::fromStdString(account + " " + number);
  }
  WindowUser user(
      {{"checkListMessage", [&](QWidget& window) {
          EXPECT_TRUE(window.isModal());
          EXPECT_EQ(window.windowTitle(), "Imprimir");
          EXPECT_EQ(child<QLabel>(window, "heading").text(), "CHEQUES NO ENTREGADOS, QUEDAN TOMADOS:");
          auto& list = child<QListWidget>(window, "checks");
          // Equal counts are needed before the loop, which indexes the expected lines by list row.
          ASSERT_EQ(list.count(), lines.size());
          for (int row = 0; row < list.count(); ++row) EXPECT_EQ(list.item(row)->text(), lines[row]);
          // The available area leaves out what the desktop reserves, and the frame geometry counts
          // the title bar and borders, so the whole window has to fit.
          const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
          EXPECT_LE(window.frameGeometry().height(), room.height());
          EXPECT_LE(window.frameGeometry().width(), room.width());
          EXPECT_TRUE(list.verticalScrollBar()->isVisible());
          EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << "every line whole";
          // A wrapped row would be taller than the list's own hint for one row.
          EXPECT_EQ(list.visualItemRect(list.item(0)).height(), list.sizeHintForRow(0)) << "one line a check";
          QTest::keyClick(&list, Qt::Key_Return);
        }}});
  front_end->message_box(text, "Imprimir", frontend::Icon::Information);
  EXPECT_EQ(user.shown(), std::vector<std::string>{"checkListMessage"});
}

TEST_F(MessageWindowsTest, StopMessageEndsOrGoesOnAsTheUserChooses) {
  struct Case {
    const char* button;
    StopAnswer answer;
  };
  for (const Case& c : {Case{"endProgram", StopAnswer::End}, Case{"goOn", StopAnswer::Continue}}) {
    SCOPED_TRACE(c.button);
    WindowUser user({{"stopMessage", [&](QWidget& window) {
                        auto& box = static_cast<QMessageBox&>(window);
                        EXPECT_TRUE(box.isModal());
                        // The two blanks before the 5 must survive: the stop message is shown as
                        // it was passed.
                        EXPECT_EQ(box.text(), "ERROR AL ACTUALIZAR BCT disco lleno  5");
                        click(box, c.button);
                      }}});
    EXPECT_EQ(front_end->stop_message("ERROR AL ACTUALIZAR BCT disco lleno  5"), c.answer);
  }
}

// Dismissing the window without choosing counts as going on, so a stray Escape does not end the
// program.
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
  // Starts at the opposite of the expected answer, as on_window_thread does, so neither check can
  // pass unless the calls really set it.
  StopAnswer answer = StopAnswer::Continue;
  // The stop message is asked for only after message_box has returned, which fixes the order
  // checked below. The results are read without a lock, so on_second_thread must not return before
  // the lambda has ended.
  on_second_thread([&] {
    front_end->message_box("AVISO", "Imprimir", frontend::Icon::Information);
    answer = front_end->stop_message("ERROR");
  });
  EXPECT_TRUE(on_window_thread);
  EXPECT_EQ(answer, StopAnswer::End);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(user.shown(), (std::vector<std::string>{"messageBox", "stopMessage"}));
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
