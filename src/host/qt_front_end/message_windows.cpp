/*
 * Builds each box with its own Spanish-labelled buttons, runs it modally and, for the stop
 * message, turns the button clicked into the answer. The object names let a button be found
 * without its label.
 */
#include "qt_front_end/message_windows.h"

#include <QMessageBox>
#include <QPushButton>

namespace kmp27::qt_front_end {

void show_message_box(const QString& text, const QString& caption) {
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
  // Only a click on the end button gives End; Escape or closing the window comes back as the other
  // button, so Continue.
  return box.clickedButton() == end ? frontend::StopAnswer::End : frontend::StopAnswer::Continue;
}

}  // namespace kmp27::qt_front_end
