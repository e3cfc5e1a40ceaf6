// The window "Primer cheque" before a batch's first printing: for each account, the first and the
// last check number the batch takes and the forms it needs, with the first number open to
// correction to the first form in the printer. A number below the account's next one, one the
// register holds, or one too far ahead is refused in the window. Object names: the window
// "firstFormsDialog", the fields "first0", "first1", … and the labels "last0", "forms0", … by
// account, the refusal "refusal", the buttons "ok" and "cancel".
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desk/batch_forms.h"

namespace kmp27::desk {

// The first number of each account (BCT.CUENTA, UTF-8) as confirmed; nothing when the user cancelled.
std::optional<std::map<std::string, std::int64_t>> ask_first_forms(QWidget* parent,
                                                                   const std::vector<AccountForms>& accounts);

}  // namespace kmp27::desk
