// The question after a print as the user answers it: the checks listed, the ones that jammed
// marked, or the question left for later.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include "qt_front_end/qt_front_end.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

using frontend::CheckAnswers;
using frontend::CheckQuestion;
using frontend::CheckToConfirm;

// Asks confirm_checks about printed checks from a second thread while a scripted WindowUser
// answers the window. A ticked box means the check jammed, so the answer is the reverse of the
// boxes: true for each row left unmarked, and nullopt when the question stays open. These rows
// supply accented payees, a missing date and amounts from cents to hundreds of millions. Their
// names are split after some escapes because a hex escape takes in every hex digit that follows:
// "\xD1" run together with "A" would be read as one longer number.
const std::vector<CheckToConfirm> kChecks = {
    {"110-123456-78", 1001,
     "PE\xD1"
     "ALOSA & C\xCD"
     "A. S.A.S.",
     1250000, "2024-03-15", ""},
    {"110-123456-78", 1002,
     "JOS\xC9 N\xDA\xD1"
     "EZ",
     12.5, "2024-03-18", ""},
    {"110-123456-78", 1003,
     "ANA L\xDA"
     "CIA P\xC9REZ",
     0.5, "", ""},
    {"230-00045-6", 120,
     "SERVICIOS T\xC9"
     "CNICOS",
     987654321.99, "2024-04-01", ""},
};

class CheckConfirmationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(start_offscreen_widgets(), ""); }

  // The scripted user has to exist before the question is asked, since the call ends only once the
  // window is answered. The lambda writes to a local by reference, so on_second_thread must not
  // return before the call is over. Exactly one window may have appeared.
  CheckAnswers answer(CheckQuestion question, const std::vector<CheckToConfirm>& checks,
                      const WindowUser::Action& action) {
    WindowUser user({{"checkConfirmation", action}});
    CheckAnswers answers;
    on_second_thread([&] { answers = front_end->confirm_checks(question, checks); });
    EXPECT_EQ(user.shown(), std::vector<std::string>{"checkConfirmation"});
    return answers;
  }

  // Made along with the fixture object, so it is built before SetUp starts the widgets.
  std::unique_ptr<frontend::FrontEnd> front_end = make_qt_front_end({});
};

// This is a click, so it toggles: marking the same row twice would clear it. Rows count from 0, as
// in the table.
void mark(QWidget& window, int row) {
  click(window, ("jammed" + std::to_string(row)).c_str());
}

bool marked(QWidget& window, int row) {
  return child<QCheckBox>(window, ("jammed" + std::to_string(row)).c_str()).isChecked();
}

TEST_F(CheckConfirmationTest, ListsTheChecksAndMarksTheOnesThatJammed) {
  const CheckAnswers answers = answer(CheckQuestion::Printed, kChecks, [](QWidget& window) {
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Confirmar Impresión"));
    EXPECT_EQ(child<QLabel>(window, "question").text(),
              QString::fromUtf8("¿Se imprimieron bien todos los cheques?"));
    auto& table = child<QTableWidget>(window, "checks");
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.columnCount(), 6) << "no column of notes when no check has one";
    EXPECT_EQ(table.item(0, 1)->text(), "110-123456-78");
    EXPECT_EQ(table.item(0, 2)->text(), "1001");
    EXPECT_EQ(table.item(0, 4)->text(), "$1,250,000.00");
    // The bytes 0xD1 and 0xCD in the check's name must appear as Ñ and Í, so the window has to
    // decode single-byte text rather than read it as UTF-8.
    EXPECT_EQ(table.item(0, 5)->text(), QString::fromUtf8("PEÑALOSA & CÍA. S.A.S."));
    EXPECT_EQ(table.item(2, 3)->text(), "sin fecha");
    EXPECT_EQ(table.item(3, 4)->text(), "$987,654,321.99");
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(marked(window, row));
    mark(window, 1);
    mark(window, 3);
    EXPECT_TRUE(marked(window, 1));
    click(window, "accept");
  });
  // Rows 1 and 3 were marked as jammed, so those two positions turn false and the others stay
  // true.
  EXPECT_EQ(answers, (CheckAnswers{std::vector<bool>{true, false, true, false}}));
}

TEST_F(CheckConfirmationTest, AcceptingWithNothingMarkedSaysAllPrintedWell) {
  const CheckAnswers answers = answer(CheckQuestion::Printed, kChecks,
                                      [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Return); });
  // The parentheses matter: they build four true values, while braces would make a list out of 4
  // and true.
  EXPECT_EQ(answers, (CheckAnswers{std::vector<bool>(4, true)}));
}

// The keys as the guide tells them, pressed where the focus is: the focus starts on the first check
// and shows there, Tab and Shift+Tab, Down and Up go from box to box, Space marks the box the focus
// is on, and the window says what Enter answers before it is pressed.
TEST_F(CheckConfirmationTest, TheGuidesKeysMarkTheCheckTheFocusIsOn) {
  const QString all_well = "Enter: todos salieron bien";
  const QString marked_bad = QString::fromUtf8("Enter: los marcados salieron mal; los demás, bien");
  struct Case {
    std::vector<int> keys;
    int focused;  // the row the focus is on after the keys
    QString enter;
    std::vector<bool> answer;
  };
  const Case cases[] = {
      {{}, 0, all_well, {true, true, true, true}},
      {{Qt::Key_Space}, 0, marked_bad, {false, true, true, true}},
      {{Qt::Key_Tab, Qt::Key_Space}, 1, marked_bad, {true, false, true, true}},
      {{Qt::Key_Space, Qt::Key_Space}, 0, all_well, {true, true, true, true}},
      {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space}, 1, marked_bad, {true, false, true, true}},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space},
       1,
       marked_bad,
       {true, false, false, true}},
      {{Qt::Key_Up, Qt::Key_Space}, 0, marked_bad, {false, true, true, true}},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space},
       3,
       marked_bad,
       {true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    const CheckAnswers answers = answer(CheckQuestion::Printed, kChecks, [&](QWidget& window) {
      auto& enter = child<QLabel>(window, "enter");
      EXPECT_EQ(window.focusWidget(), &child(window, "jammed0"));
      EXPECT_EQ(enter.text(), all_well);
      for (const int key : c.keys) QTest::keyClick(window.focusWidget(), static_cast<Qt::Key>(key));
      EXPECT_EQ(window.focusWidget(), &child(window, ("jammed" + std::to_string(c.focused)).c_str()));
      EXPECT_EQ(enter.text(), c.enter);
      QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(answers, CheckAnswers{c.answer});
  }
}

// A click anywhere on a row but its box marks nothing: only the box's own click or Space does.
TEST_F(CheckConfirmationTest, AClickBesideTheBoxMarksNothing) {
  const CheckAnswers answers = answer(CheckQuestion::Printed, kChecks, [](QWidget& window) {
    auto& table = child<QTableWidget>(window, "checks");
    for (int column = 1; column < table.columnCount(); ++column) {
      const QRect cell = table.visualRect(table.model()->index(1, column));
      QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    EXPECT_EQ(child<QLabel>(window, "enter").text(), "Enter: todos salieron bien");
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(answers, (CheckAnswers{std::vector<bool>(4, true)}));
}

// The focus mark is drawn at start: the first box, focused, looks unlike the second, alike but for
// the focus; once the focus moves on, the first looks as the second did.
TEST_F(CheckConfirmationTest, TheFocusShowsOnTheFirstCheckAtStart) {
  answer(CheckQuestion::Printed, kChecks, [](QWidget& window) {
    QWidget& first = child(window, "jammed0");
    QWidget& second = child(window, "jammed1");
    const QImage unfocused = second.grab().toImage();
    EXPECT_NE(first.grab().toImage(), unfocused) << "no focus mark on the first check";
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(first.grab().toImage(), unfocused);
    EXPECT_NE(second.grab().toImage(), unfocused);
    click(window, "later");
  });
}

// Enter on "Responder después" leaves the question open, marks or not, and the window says so.
TEST_F(CheckConfirmationTest, EnterOnLaterSaysItLeavesTheQuestionOpen) {
  const CheckAnswers answers = answer(CheckQuestion::Printed, kChecks, [](QWidget& window) {
    QTest::keyClick(window.focusWidget(), Qt::Key_Space);
    // Shift+Tab from the first check goes round to the buttons, with no stop on the table between.
    QTest::keyClick(window.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(window.focusWidget(), &child(window, "later"));
    EXPECT_EQ(child<QLabel>(window, "enter").text(), QString::fromUtf8("Enter: responder después"));
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(answers, std::nullopt);
}

// Checks of earlier runs were never seen by this one: Enter leaves them open, never all printed.
TEST_F(CheckConfirmationTest, EnterLeavesTheEarlierChecksOpen) {
  std::vector<CheckToConfirm> checks = {kChecks[0], kChecks[1]};
  checks[0].note = "impreso sin confirmar";
  const CheckAnswers answers = answer(CheckQuestion::Earlier, checks, [](QWidget& window) {
    EXPECT_TRUE(child<QPushButton>(window, "later").isDefault());
    EXPECT_FALSE(child<QPushButton>(window, "accept").isDefault());
    EXPECT_EQ(child<QLabel>(window, "enter").text(), QString::fromUtf8("Enter: responder después"));
    QTest::keyClick(&window, Qt::Key_Return);
  });
  EXPECT_EQ(answers, std::nullopt);
}

TEST_F(CheckConfirmationTest, LaterEscapeAndClosingLeaveTheQuestionOpen) {
  const WindowUser::Action ways[] = {
      [](QWidget& window) {
        // A row is marked first to show that leaving the question for later drops the marks
        // instead of answering with them.
        mark(window, 0);
        click(window, "later");
      },
      [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); },
      [](QWidget& window) { window.close(); },
  };
  for (const WindowUser::Action& way : ways)
    EXPECT_EQ(answer(CheckQuestion::Printed, kChecks, way), std::nullopt);
}

// A long batch: the window fits the screen's free room and its list scrolls, one check a line even
// for a payee wider than its column.
TEST_F(CheckConfirmationTest, ALongBatchScrollsInsideTheScreen) {
  std::vector<CheckToConfirm> checks;
  for (int n = 0; n < 145; ++n) {
    checks.push_back(kChecks[static_cast<std::size_t>(n) % kChecks.size()]);
    checks.back().number = 1001 + n;
  }
  checks[7].payee = std::string(400, 'W');
  const CheckAnswers answers = answer(CheckQuestion::Printed, checks, [](QWidget& window) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().height(), room.height());
    EXPECT_LE(window.frameGeometry().width(), room.width());
    auto& table = child<QTableWidget>(window, "checks");
    EXPECT_TRUE(table.verticalScrollBar()->isVisible());
    EXPECT_FALSE(table.wordWrap());
    EXPECT_EQ(table.rowHeight(7), table.rowHeight(0));
    // The list follows the focus down from the first check, beyond what fits.
    for (int n = 0; n < 60; ++n) QTest::keyClick(window.focusWidget(), Qt::Key_Down);
    QWidget& focused = child(window, "jammed60");
    EXPECT_EQ(window.focusWidget(), &focused);
    EXPECT_TRUE(table.viewport()->rect().contains(focused.geometry())) << "the focused check is in sight";
    QTest::keyClick(window.focusWidget(), Qt::Key_Space);
    click(window, "accept");
  });
  std::vector<bool> printed_well(145, true);
  printed_well[60] = false;
  EXPECT_EQ(answers, CheckAnswers{printed_well});
}

TEST_F(CheckConfirmationTest, EarlierChecksShowWhatIsKnownOfThem) {
  std::vector<CheckToConfirm> checks = {kChecks[0], kChecks[1]};
  checks[0].note = "entregado, sin registrar";
  checks[1].note = "impreso sin confirmar";
  const CheckAnswers answers = answer(CheckQuestion::Earlier, checks, [](QWidget& window) {
    EXPECT_EQ(window.windowTitle(), "Cheques sin Confirmar");
    auto& table = child<QTableWidget>(window, "checks");
    ASSERT_EQ(table.columnCount(), 7);
    EXPECT_EQ(table.item(0, 6)->text(), QString::fromUtf8("entregado, sin registrar"));
    mark(window, 0);
    click(window, "accept");
  });
  EXPECT_EQ(answers, (CheckAnswers{std::vector<bool>{false, true}}));
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
