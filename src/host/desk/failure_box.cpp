/*
 * Shows a warning box in an event loop of its own and returns when it is closed.
 */
#include "desk/failure_box.h"

#include <QMessageBox>

#include "desk/desk_text.h"

namespace kmp27::desk {

void tell_failure(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::Warning, shown(caption), shown(text), QMessageBox::Ok);
  box.setObjectName("deskFailure");
  box.exec();
}

}  // namespace kmp27::desk
