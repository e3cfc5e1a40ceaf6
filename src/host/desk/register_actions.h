// The register's changes as the desk makes them, from the table of movements or from the register
// window: each asks the user what it needs (the reason; for blank forms their numbers), runs on the
// action thread through the dictionary's own changes, the same the commands void, spoil and reissue
// make (and confirm, for taken checks nobody will deliver), tells the user what happened to each
// check, and has every window read the database again.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "desk/desk_session.h"

namespace kmp27::desk {

struct ListedCheck {
  dk71::CheckRef check;
  std::string movement;
  std::string payee;
  double amount = 0;
};

// Anular: printed or reprinted checks become voided; their movements keep the numbers.
// `left_alone` names what was selected that the change does not apply to.
void void_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                 const QStringList& left_alone);
// Reemitir: the movements' checks become voided and the movements pending, to print under new numbers.
void reissue_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                    const QStringList& left_alone);
// Impreso / No se imprimió: taken checks of runs that ended, settled without printing, as `kmp27
// confirm` settles them: printed, or spoiled with their movements pending again.
void settle_taken_checks(DeskSession& session, QWidget* parent, const std::vector<ListedCheck>& checks,
                         const QStringList& left_alone, bool printed_well);
// Whether the change applies to a check in that state.
bool voidable(dk71::CheckState state);
bool reissuable(dk71::CheckState state);
// The same two for the selected movements: their last checks are read first; those that the
// change does not apply to are named and left alone.
void void_checks_of(DeskSession& session, QWidget* parent, const std::vector<std::string>& movements);
void reissue_checks_of(DeskSession& session, QWidget* parent, const std::vector<std::string>& movements);
// Dañado: blank forms of the account destroyed; their numbers, with no state, become unused.
void record_spoiled_forms(DeskSession& session, QWidget* parent, const dk71::BankAccount& account,
                          std::optional<std::pair<std::int64_t, std::int64_t>> numbers);

}  // namespace kmp27::desk
