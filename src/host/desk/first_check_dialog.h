// The window shown before a batch prints: per account, the first and last check numbers the batch
// will take and the forms it needs, with a box to correct the first number to the first form in
// the printer. Object names: the window "firstCheckDialog", per account the label
// "forms_ACCOUNT" and the box "first_ACCOUNT", the buttons "ok" and "cancel".
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dk71/movement_list.h"

namespace kmp27::desk {

struct AccountForms {
  std::string account;     // BCT.CUENTA, UTF-8
  std::int64_t first = 0;  // the number the batch takes first (the counter, past held numbers)
  std::int64_t last = 0;   // the number it takes last
  std::size_t forms = 0;   // the forms it needs
};

// The accounts of the rows that take a number from the counter (pending, with no check number), in
// the order met, with the numbers they will take; read on the calling thread's connection. `error`
// is the database's, in one line, and then nothing is listed.
struct FormsToPrint {
  std::vector<AccountForms> accounts;
  std::string error;
};
FormsToPrint forms_to_print(const std::vector<dk71::MovementRow>& rows);

// The first number of each account as the user confirmed it (by account), for the run's
// --first-check; nothing when the user cancelled.
std::optional<std::map<std::string, std::int64_t>> ask_first_checks(
    QWidget* parent, const std::vector<AccountForms>& accounts);

}  // namespace kmp27::desk
