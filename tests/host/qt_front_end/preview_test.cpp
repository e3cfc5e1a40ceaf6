// The print preview as the user works it: it opens on page 1 with the whole page in view, pages
// and zoom change on request, and Print and Close are the two answers, Print printing nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "qt_front_end/qt_front_end.h"
#include "support/temp_folder.h"
#include "window_user.h"
#include "wmf/wmf_writer.h"

namespace kmp27::qt_front_end::test {
namespace {

// A page image with one black block, so the page shown can be told by where the ink is.
std::string block_page(const testing::TempFolder& folder, const std::string& name, int width, int height,
                       const wmf::Rect& block) {
  wmf::Page page;
  std::string error;
  // EXPECT and not ASSERT in this helper, since ASSERT returns without a value and the function
  // has to return the path.
  EXPECT_TRUE(wmf::begin_page(page, width, height, error)) << error;
  EXPECT_TRUE(wmf::draw_rectangle(page, wmf::Pen{},
                                  wmf::Brush{.style = wmf::kBrushSolid, .color = wmf::kBlack}, block, error))
      << error;
  const std::string path = folder / name;
  EXPECT_TRUE(wmf::write_page(page, path, error)) << error;
  return path;
}

void trigger(QWidget& preview, const char* action) {
  QToolBar& bar = child<QToolBar>(preview, "previewToolBar");
  // Clicks the button the toolbar made for the action instead of calling trigger() on it, so the
  // test goes the way a user does and a disabled action stays without effect.
  click(*bar.widgetForAction(bar.findChild<QAction*>(action)));
}

bool enabled(QWidget& preview, const char* action) {
  return preview.findChild<QAction*>(action)->isEnabled();
}

// Ink at a point given as fractions of the page shown.
bool inked(QWidget& preview, double x, double y) {
  QWidget& view = child(preview, "pageView");
  // The picture is taken of the page widget alone, at its current zoom, so the same fractions hit
  // the same spot of the page at every scale. They must stay below 1, or the pixel would lie
  // outside the image.
  const QImage image = view.grab().toImage();
  return qGray(image.pixel(int(x * image.width()), int(y * image.height()))) < 128;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_offscreen_widgets(), "");
    // Blocks are given by their corners in page units, and each page answers differently at two
    // points. Page 1 is black from 0.06 to 0.47 across and 0.05 to 0.45 down, so (0.2, 0.2) is
    // ink; page 2 is black from 0.53 to 0.94 and 0.55 to 0.95, so (0.75, 0.75) is. Page 3 is white
    // at both and is told by its landscape shape.
    pages = {block_page(folder, "p1.wmf", 8500, 11000, {500, 500, 4000, 5000}),
             block_page(folder, "p2.wmf", 8500, 11000, {4500, 6000, 8000, 10500}),
             block_page(folder, "p3.wmf", 11000, 8500, {4000, 3000, 7000, 5500})};
  }

  // The preview of `shown` pages with `act` as the user; true when the user chose to print.
  bool preview(WindowUser::Action act) {
    // The user must be in place before preview() is called and live until it returns, as the call
    // waits for the answer that `act` gives.
    WindowUser user({{"previewDialog", std::move(act)}});
    const bool print = make_qt_front_end({})->preview(pages);
    EXPECT_EQ(user.shown(), std::vector<std::string>{"previewDialog"});
    return print;
  }

  // `pages` holds only paths to files in this folder, so it has to last as long as the previews
  // that read them.
  testing::TempFolder folder;
  std::vector<std::string> pages;
};

TEST_F(PreviewTest, OpensOnPageOneWithTheWholePageInViewAndTurnsPages) {
  EXPECT_FALSE(preview([](QWidget& p) {
    EXPECT_TRUE(p.isModal());
    EXPECT_EQ(child<QSpinBox>(p, "pageNumber").value(), 1);
    EXPECT_EQ(child<QLabel>(p, "pageCount").text().trimmed(), "de 3");
    EXPECT_TRUE(inked(p, 0.2, 0.2));
    EXPECT_FALSE(inked(p, 0.75, 0.75));
    const QSize room = child<QScrollArea>(p, "pageArea").viewport()->size();
    const QSize page = child(p, "pageView").size();
    EXPECT_LE(page.width(), room.width());
    EXPECT_LE(page.height(), room.height());
    // Fitting is not enough, as a tiny page would fit too: the height has to fill the viewport to
    // within 20 pixels.
    EXPECT_GE(page.height(), room.height() - 20);
    EXPECT_FALSE(enabled(p, "previousPageAction"));

    trigger(p, "nextPageAction");
    EXPECT_EQ(child<QSpinBox>(p, "pageNumber").value(), 2);
    EXPECT_FALSE(inked(p, 0.2, 0.2));
    EXPECT_TRUE(inked(p, 0.75, 0.75));

    trigger(p, "lastPageAction");
    EXPECT_EQ(child<QSpinBox>(p, "pageNumber").value(), 3);
    EXPECT_GT(child(p, "pageView").width(), child(p, "pageView").height()) << "a landscape page lies across";
    EXPECT_FALSE(enabled(p, "nextPageAction"));

    trigger(p, "firstPageAction");
    EXPECT_TRUE(inked(p, 0.2, 0.2));
    // A typed number must turn the page by itself, with no button pressed; the ink then shows that
    // the page image followed.
    type_into(p, "pageNumber", "2");
    EXPECT_TRUE(inked(p, 0.75, 0.75));
    trigger(p, "closeAction");
  }));
}

TEST_F(PreviewTest, ZoomToRealSizeAndToThePageWidth) {
  EXPECT_FALSE(preview([](QWidget& p) {
    QWidget& zoom = child(p, "zoom");
    QWidget& view = child(p, "pageView");
    EXPECT_TRUE(zoom.isEnabled());
    QTest::keyClicks(&zoom, "100");
    // Page units are thousandths of an inch, so 8500 is 8.5 inches: at 96 dots per inch, real size
    // is 816 pixels wide.
    EXPECT_EQ(view.width(), qRound(8.5 * view.logicalDpiX()));
    QTest::keyClick(&zoom, Qt::Key_Home);
    // Which entry this step reaches depends on the order of the zoom list, so moving entries there
    // can break the test.
    QTest::keyClick(&zoom, Qt::Key_Down);
    EXPECT_EQ(child<QComboBox>(p, "zoom").currentText(), "Ancho de página");
    // Read after the zoom has changed, because a vertical scroll bar that appears with the taller
    // page narrows the viewport.
    const int room = child<QScrollArea>(p, "pageArea").viewport()->width();
    EXPECT_LE(view.width(), room);
    EXPECT_GE(view.width(), room - 60);
    trigger(p, "closeAction");
  }));
}

TEST_F(PreviewTest, PrintAndCloseAreTheAnswers) {
  struct Case {
    const char* name;
    std::function<void(QWidget&)> answer;
    bool print;
  };
  const Case cases[] = {
      {"print", [](QWidget& p) { trigger(p, "printAction"); }, true},
      {"close", [](QWidget& p) { trigger(p, "closeAction"); }, false},
      {"escape", [](QWidget& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
  };
  // Each case opens a preview of its own, since every answer closes the window. Escape has to give
  // the same answer as Close.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preview(c.answer), c.print);
  }
}

// The keys go to the window, from whichever widget has the focus: the page box has it at start, and
// keeps Home and End for its cursor unless the window takes them.
TEST_F(PreviewTest, PageKeysTurnPagesWhereverTheFocusIs) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;  // after the key, from page 2
  };
  // Starting from page 2 of 3 leaves room to move both ways, so a key that does nothing leaves 2
  // and fails.
  const Key keys[] = {{Qt::Key_PageDown, Qt::NoModifier, 3}, {Qt::Key_PageUp, Qt::NoModifier, 1},
                      {Qt::Key_End, Qt::NoModifier, 3},      {Qt::Key_Home, Qt::NoModifier, 1},
                      {Qt::Key_End, Qt::ControlModifier, 3}, {Qt::Key_Home, Qt::ControlModifier, 1}};
  for (const char* focus : {"pageNumber", "zoom", "pageArea"}) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(focus) + " " + QKeySequence(k.key | k.modifiers).toString().toStdString());
      preview([&](QWidget& p) {
        if (std::string(focus) == "pageNumber") {
          // Checked before anything is clicked or focused, while the focus is still where the
          // window put it on opening.
          EXPECT_TRUE(child(p, focus).hasFocus()) << "focus at start";
        }
        trigger(p, "nextPageAction");
        QWidget& target = child(p, focus);
        // Set after the toolbar click, so that the key goes out from the widget under test
        // whatever the click did to the focus.
        target.setFocus();
        QTest::keyClick(&target, k.key, k.modifiers);
        EXPECT_EQ(child<QSpinBox>(p, "pageNumber").value(), k.page);
        trigger(p, "closeAction");
      });
    }
  }
}

TEST_F(PreviewTest, PrintAndCloseHaveTheirAltKeysUnderlined) {
  struct Case {
    const char* action;
    const char* shown;
    Qt::Key key;
    bool print;
  };
  for (const Case& c : {Case{"printAction", "&Imprimir", Qt::Key_I, true},
                        Case{"closeAction", "&Cerrar", Qt::Key_C, false}}) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(preview([&](QWidget& p) {
                QToolBar& bar = child<QToolBar>(p, "previewToolBar");
                auto* button =
                    qobject_cast<QToolButton*>(bar.widgetForAction(p.findChild<QAction*>(c.action)));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), c.shown) << "the underline is drawn from the \"&\"";
                // Sent to the page box, not to the button, so the Alt key has to work from
                // elsewhere in the window. It also answers the preview, which is why no click
                // follows.
                QTest::keyClick(&child(p, "pageNumber"), c.key, Qt::AltModifier);
              }),
              c.print);
  }
}

// Ctrl++ and Ctrl+- step through the fixed zooms from the scale shown; Ctrl+0 is the whole page.
TEST_F(PreviewTest, ZoomKeys) {
  EXPECT_FALSE(preview([](QWidget& p) {
    QWidget& focus = child(p, "pageNumber");
    auto& zoom = child<QComboBox>(p, "zoom");
    QWidget& view = child(p, "pageView");
    // The whole-page width is the baseline: the first Ctrl++ must leave that fitted scale for a
    // fixed zoom that is larger.
    const int whole = view.width();
    QTest::keyClick(&focus, Qt::Key_Plus, Qt::ControlModifier);
    const QString first = zoom.currentText();
    EXPECT_TRUE(first.endsWith(" %")) << first.toStdString();
    EXPECT_GT(view.width(), whole);
    QTest::keyClick(&focus, Qt::Key_Plus, Qt::ControlModifier);
    // Fixed zooms have to be listed in ascending order for a step up to mean a higher index.
    // Ctrl+- then has to undo exactly one step.
    EXPECT_GT(zoom.currentIndex(), zoom.findText(first));
    QTest::keyClick(&focus, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoom.currentText(), first);
    // Eight more presses are meant to run into the top of the list, where further ones must stay
    // at 200 % and not wrap round. At 96 dots per inch the page is then 1632 pixels wide.
    for (int i = 0; i < 8; ++i) QTest::keyClick(&focus, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(zoom.currentText(), "200 %");
    EXPECT_EQ(view.width(), qRound(8.5 * view.logicalDpiX() * 2));
    QTest::keyClick(&focus, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoom.currentText(), "Página completa");
    trigger(p, "closeAction");
  }));
}

TEST_F(PreviewTest, OpensMaximisedOverTheScreen) {
  preview([](QWidget& p) {
    // The frame is compared, not just the contents, so borders and title bar count towards filling
    // the available area.
    EXPECT_EQ(p.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    trigger(p, "closeAction");
  });
}

TEST_F(PreviewTest, NoPagesStillAsksTheQuestion) {
  // SetUp has already filled the list, and the helper reads it when called, so clearing it here
  // gives an empty preview. Print must still answer true with nothing to show.
  pages.clear();
  EXPECT_TRUE(preview([](QWidget& p) {
    EXPECT_EQ(child<QLabel>(p, "pageCount").text().trimmed(), "de 0");
    EXPECT_FALSE(enabled(p, "nextPageAction"));
    trigger(p, "printAction");
  }));
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
