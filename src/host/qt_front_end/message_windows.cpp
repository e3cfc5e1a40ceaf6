/*
 * Shows the program's modal messages with Qt and waits for the user's answer. An information text
 * first goes through `check_list_text`: when that finds more than one line, the text opens as a
 * scrolling list, otherwise as a plain message box. The stop message is a separate critical box
 * whose clicked button becomes the returned answer. The windows live on the stack, so each is
 * gone, with its child widgets, when its function returns.
 */
#include "qt_front_end/message_windows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "qt_front_end/check_list_text.h"
#include "qt_front_end/screen_room.h"

namespace kmp27::qt_front_end {
namespace {

// The message box's look, with the checks in a list that scrolls inside the screen, one a line.
void show_check_list(const CheckListText& list, const QString& caption) {
  QDialog window;
  window.setObjectName("checkListMessage");
  window.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&window);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(&window);
  const int icon_size = window.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &window);
  icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon_size));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* heading = new QLabel(list.heading, &window);
  heading->setObjectName("heading");
  heading->setWordWrap(true);
  top->addWidget(heading, 1);
  layout->addLayout(top);
  auto* checks = new QListWidget(&window);
  checks->setObjectName("checks");
  checks->addItems(list.lines);
  checks->setUniformItemSizes(true);
  checks->setWordWrap(false);
  layout->addWidget(checks, 1);
  auto* buttons = new QDialogButtonBox(&window);
  QPushButton* ok = buttons->addButton("Aceptar", QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  layout->addWidget(buttons);
  // Row 0 gives the height for all rows, so the list must not be empty; the caller only passes two
  // or more lines. Ten lines of 20 pixels in a 1 pixel frame make 202.
  const int rows = checks->sizeHintForRow(0) * static_cast<int>(list.lines.size()) + checks->frameWidth() * 2;
  const int width = std::max(checks->sizeHintForColumn(0) + checks->frameWidth() * 2 + 40, 360);
  // The window's hint counts the list at its default height, which is swapped here for the height
  // of all rows, so that a short list opens without scrolling.
  window.resize(within_screen(QSize(width, window.sizeHint().height() - checks->sizeHint().height() + rows)));
  window.exec();
}

}  // namespace

// A list of more than one check is shown as a list; any other text as it is.
void show_message_box(const QString& text, const QString& caption) {
  // A text with a single check falls through to the plain box, which shows it whole.
  if (const std::optional<CheckListText> list = check_list_text(text); list && list->lines.size() > 1)
    return show_check_list(*list, caption);
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton);
  box.setObjectName("messageBox");
  QPushButton* ok = box.addButton("Aceptar", QMessageBox::AcceptRole);
  ok->setObjectName("ok");
  box.setEscapeButton(ok);
  box.exec();
}

// Going on is the answer Enter and Escape give: ending the program takes a deliberate choice.
frontend::StopAnswer show_stop_message(const QString& text) {
  QMessageBox box(QMessageBox::Critical, kStopTitle, text, QMessageBox::NoButton);
  box.setObjectName("stopMessage");
  QPushButton* end = box.addButton("&Terminar", QMessageBox::DestructiveRole);
  end->setObjectName("endProgram");
  QPushButton* go_on = box.addButton("&Continuar", QMessageBox::AcceptRole);
  go_on->setObjectName("goOn");
  box.setDefaultButton(go_on);
  box.setEscapeButton(go_on);
  box.exec();
  // Escape counts as a click on `go_on`, so only a press of `end` gives `End`.
  return box.clickedButton() == end ? frontend::StopAnswer::End : frontend::StopAnswer::Continue;
}

}  // namespace kmp27::qt_front_end
