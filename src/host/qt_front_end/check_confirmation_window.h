// The window that asks how the checks printed: the question, one row per check (account, number,
// date, amount, payee, and what is known of it), a box in each row to mark the check that jammed or
// printed badly, "Aceptar" and "Responder después". Texts are Windows-1252.
#pragma once

#include <vector>

#include "frontend/check_confirmation.h"

namespace kmp27::qt_front_end {

// Object names: the window "checkConfirmation", the table "checks", the boxes of column 0 "jammed0",
// "jammed1", ... by row, the buttons "accept" and "later", and the line "enter" that says what Enter answers
// now. The focus starts on the first box; Tab and the arrows go from box to box. "Responder después", Escape
// and closing the window leave the question open.
frontend::CheckAnswers run_check_confirmation(frontend::CheckQuestion question,
                                              const frontend::CheckList& checks);

}  // namespace kmp27::qt_front_end
