// The bank account's next check number for a movement that has none yet, taken and recorded in
// the movement in one step of the database; a number the movement holds already goes through the
// check register in the same way, or refuses the movement when the register holds it.
#pragma once

#include <optional>
#include <string>

#include "voucher/preparation.h"

namespace kmp27::voucher {

// Whether the movement goes on after it (see fail() in database_errors.h). A number taken, or
// carried, is kept in state.taken_check until the movement's page is passed on. A carried number
// the register holds refuses the movement with a message (caption "Imprimir"): "CHEQUE " + number
// + " YA REGISTRADO PARA OTRO MOVIMIENTO " + key, "CHEQUE YA IMPRESO, USE REIMPRESION " + key (held
// as printed or reprinted for this movement), or "CHEQUE " + number + " YA REGISTRADO COMO " + state
// + " " + key; one that is no check number, with "DATO NO VALIDO EN MOVIMIENTO".
bool take_check_number(Preparation& state);

// The name the check is made out to: the other beneficiary when the movement names one, else the
// third party's name (Windows-1252, as stored).
std::string check_payee();

// The account a movement in the MBC buffer is paid from.
dk71::BankAccount movement_account();
// The check a movement in the MBC buffer carries: its account and number, when the number is one the
// register keeps (digits only).
std::optional<dk71::CheckRef> movement_check();

}  // namespace kmp27::voucher
