// The modal message box (caption, information icon, one OK button; a list of checks shown in a
// list, object name "checkListMessage") and the stop message (the text, and the choice to end the
// program or go on). Texts are Unicode.
#pragma once

#include <QString>

#include "frontend/front_end_interface.h"

namespace kmp27::qt_front_end {

// Window title "Error"; buttons "Terminar" (object name "endProgram") and "Continuar" ("goOn").
inline const QString kStopTitle = QStringLiteral("Error");

// Returns when the user has closed it.
void show_message_box(const QString& text, const QString& caption);
frontend::StopAnswer show_stop_message(const QString& text);

}  // namespace kmp27::qt_front_end
