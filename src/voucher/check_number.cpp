/*
 * Gives the movement in the MBC buffer its check and turns the register's answer into a decision
 * to go on or not. take_check_number() switches on the outcome: a check taken or carried is left
 * in state.taken_check, a conflict becomes a message for the user, a database failure goes to the
 * error handling at its end. The movement and the third party are read from shared record buffers,
 * which must hold the current rows before the call.
 */
#include "voucher/check_number.h"

#include <algorithm>
#include <charconv>

#include "check_register/check_number.h"
#include "dk71/dictionary.h"
#include "frontend/output_settings.h"
#include "text/cp1252.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {
namespace {

std::string utf8(std::string_view field) {
  return text::utf8_from_1252(text::trim_right(field));
}

// The digit test shuts out signs and inner blanks; zero or a number too large for 64 bits gives
// nothing. "00123" gives 123, "000" nothing.
std::optional<std::int64_t> check_number_of(std::string_view digits) {
  std::int64_t number = 0;
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return {};
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (result.ec != std::errc() || number < 1) return {};
  return number;
}

// The movement is not printed: the number it holds is the register's for another check.
bool refuse(Preparation& state, std::string text) {
  // The answer is false whatever fail() returns, unlike stop(), which can let the movement go on.
  fail(state, {MovementFailure::Kind::message, std::move(text), "Imprimir"});
  return false;
}

// Why the first check given for the movement's account cannot be its next number: the counter, as
// the taking met it, moved past it (another clerk printed meanwhile), or the register holds it.
std::string first_check_refusal(const dk71::FirstCheck& first, std::string_view account) {
  const std::string asked = "PRIMER CHEQUE " + std::to_string(first.number);
  const std::string of_account = " DE LA CUENTA " + std::string(account);
  // A refusal without a reason falls to the default wording, the mismatch with the counter.
  switch (first.refused.value_or(dk71::CheckTakingKind::FirstCheckBelow)) {
    case dk71::CheckTakingKind::FirstCheckHeld:
      return asked + " YA REGISTRADO EN LA CUENTA " + std::string(account);
    case dk71::CheckTakingKind::FirstCheckTooFar:
      return asked + " SALTA MAS DE " + std::to_string(dk71::kLargestSkip) +
             " NUMEROS DESDE EL CONSECUTIVO " + std::to_string(first.counter) + of_account;
    default:
      return asked + " NO COINCIDE CON EL CONSECUTIVO " + std::to_string(first.counter) + of_account;
  }
}

}  // namespace

std::string check_payee() {
  const dk71::MBCRecord& mbc = dk71::MBC();
  return mbc.OTRO_BENEF == "1" ? mbc.BENEFICIARIO : dk71::PRO().NOMBRE;
}

dk71::BankAccount movement_account() {
  const dk71::MBCRecord& mbc = dk71::MBC();
  return {utf8(mbc.BANCO.view()), utf8(mbc.CTA_LLAVE2.view()), utf8(mbc.CTA_BCO.view())};
}

std::optional<dk71::CheckRef> movement_check() {
  const std::optional<std::int64_t> number = check_number_of(text::trim_right(dk71::MBC().N_CHEQUE.view()));
  if (!number) return {};
  return dk71::CheckRef{movement_account(), *number};
}

bool take_check_number(Preparation& state) {
  // Cleared first, so that an outcome without a check cannot leave an earlier movement's check
  // behind.
  state.taken_check.reset();
  const dk71::CheckNumber taken = dk71::take_and_record_check_number(check_payee(), frontend::WQN().USUARIO);
  const std::string key(dk71::MBC().CNSMBC.trimmed());
  const std::string number(text::trim_right(taken.number));
  switch (taken.outcome) {
    case dk71::CheckNumberOutcome::Taken: {
      const dk71::BCTRecord& account = dk71::BCT();
      // A fresh number is paired with the account in the BCT buffer, a carried one with the
      // account the movement names.
      state.taken_check = dk71::CheckRef{
          {utf8(account.BANCO.view()), utf8(account.CTA_LLAVE2.view()), utf8(account.CUENTA.view())},
          check_number_of(number).value_or(0)};
      state.loc->N_CHEQUE = taken.number;
      return true;
    }
    case dk71::CheckNumberOutcome::Carried:
      // Taken like any other: delivered, it becomes printed; not delivered, it stays taken.
      state.taken_check = movement_check();
      return true;
    // No check is involved: the movement goes on with state.taken_check empty.
    case dk71::CheckNumberOutcome::NoAccount:
      return true;
    case dk71::CheckNumberOutcome::NotACheckNumber:
      return refuse_value(state, "MBC.N_CHEQUE = " + number);
    case dk71::CheckNumberOutcome::HeldElsewhere:
      return refuse(state, "CHEQUE " + number + " YA REGISTRADO PARA OTRO MOVIMIENTO " + key);
    case dk71::CheckNumberOutcome::HeldAlready:
      if (taken.state == dk71::CheckState::Printed || taken.state == dk71::CheckState::Reprinted)
        return refuse(state, "CHEQUE YA IMPRESO, USE REIMPRESION " + key);
      // The state's name is converted from UTF-8 before upper_1252(), which works on Windows-1252
      // bytes.
      return refuse(state, "CHEQUE " + number + " YA REGISTRADO COMO " +
                               text::upper_1252(text::cp1252_from_utf8(
                                   dk71::state_name(taken.state.value_or(dk71::CheckState::Taken)))) +
                               " " + key);
    case dk71::CheckNumberOutcome::FirstCheckRefused:
      return refuse(state, first_check_refusal(taken.first_check.value_or(dk71::FirstCheck{}),
                                               text::trim_right(dk71::MBC().CTA_BCO.view())));
    // Leaves the switch for the error handling below, which tells an invalid value from other
    // database errors.
    case dk71::CheckNumberOutcome::Failed:
      break;
  }
  if (dk71::error_state().error_code == dk71::kInvalidValue)
    return refuse_value(state, dk71::error_state().error_text);
  // stop() decides whether the movement goes on; if it does, state.taken_check is still empty.
  return stop(state, "ERROR AL ACTUALIZAR " + taken.table + " " + error_tail());
}

}  // namespace kmp27::voucher
