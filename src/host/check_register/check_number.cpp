// Taking a bank account's next check number and recording it in the movement, as one transaction
// of the database, so that concurrent runs never hand out a number twice or lose one.
#include <string>

#include "check_register/check_number.h"
#include "check_register/first_checks.h"
#include "check_register/numbering_steps.h"
#include "check_register/run_presence.h"
#include "dk71/error_state.h"
#include "dk71/file_objects.h"
#include "dk71/record_buffers.h"
#include "dk71/row_values.h"
#include "dk71/thread_connection.h"
#include "dk71/work_group.h"
#include "text/cp1252.h"

namespace kmp27::dk71 {
namespace {

// Drops the field's trailing blanks before converting it, so the result can be compared with the
// keys and texts that the numbering steps trim in the same way.
std::string stored_text(std::string_view field) {
  return text::utf8_from_1252(text::trim_right(field));
}

CheckNumber failed() {
  return {CheckNumberOutcome::Failed, {}, "BCT"};
}

}  // namespace

// Builds the request from the MBC buffer, runs the taking as one group of writes, and copies the
// result into the buffers only after that group succeeded. A database error therefore leaves the
// number in the buffer as it was.
CheckNumber take_and_record_check_number(std::string_view payee, std::string_view user) {
  if (!require_open(Table::MBC) || !require_open(Table::BCT)) return failed();
  MBCRecord& movement = MBC();
  const CheckRequest request{stored_text(movement.CNSMBC.view()),
                             stored_text(movement.BANCO.view()),
                             stored_text(movement.CTA_LLAVE2.view()),
                             stored_text(movement.CTA_BCO.view()),
                             {.amount = movement.VALOR,
                              .payee = stored_text(payee),
                              .date = field_value(Table::MBC, "FECHA").value_or(Value{}),
                              .user = stored_text(user),
                              .time = register_time(),
                              .run = current_run()}};
  // A first check refused for an earlier movement of the account ends the call here, before a
  // connection is asked for, so the rest of the account's movements take no numbers.
  const std::optional<FirstCheck> first = first_check_of(request.account);
  if (first && first->refused) {
    clear_error();
    return {.outcome = CheckNumberOutcome::FirstCheckRefused, .first_check = first};
  }
  CheckRequest asked = request;
  if (first) asked.first_check = first->number;
  DbError error;
  Connection* connection = connection_for_statement(error);
  CheckTaking taking;
  if (connection != nullptr)
    error = grouped_write(*connection, [&] { return take_check_number(*connection, asked, taking); });
  if (!error.ok()) {
    set_database_error(error);
    return {.outcome = CheckNumberOutcome::Failed, .table = refused_table(error, "BCT")};
  }

  // Only these four kinds settle the first check. Carried or NoAccount leave it waiting for the
  // account's next movement, and a database error has returned above with it still asked for. With
  // the counter at 118 and a first check of 120, 118 and 119 become unused, 120 is taken and the
  // counter becomes 121; the entry then goes, so the next movement takes 121.
  if (first &&
      (taking.kind == CheckTakingKind::Taken || taking.kind == CheckTakingKind::FirstCheckBelow ||
       taking.kind == CheckTakingKind::FirstCheckHeld || taking.kind == CheckTakingKind::FirstCheckTooFar))
    first_check_settled(request.account, taking);
  switch (taking.kind) {
    case CheckTakingKind::FirstCheckBelow:
    case CheckTakingKind::FirstCheckHeld:
    case CheckTakingKind::FirstCheckTooFar:
      clear_error();
      // Looked up again because `first` was copied before the refusal and its counter were
      // recorded.
      return {.outcome = CheckNumberOutcome::FirstCheckRefused,
              .first_check = first_check_of(request.account)};
    case CheckTakingKind::Taken: {
      movement.N_CHEQUE = text::cp1252_from_utf8(taking.number);
      clear(Table::BCT);
      BCTRecord& account = BCT();
      account.BANCO = text::cp1252_from_utf8(taking.bank);
      account.CTA_LLAVE2 = text::cp1252_from_utf8(taking.account_key2);
      account.CUENTA = text::cp1252_from_utf8(taking.account);
      // The cast cannot overflow: a number at INT32_MAX is refused, so the counter after it is at
      // most INT32_MAX.
      account.CONSECUTIVO = static_cast<std::int32_t>(taking.counter);
      // The key stays in UTF-8, in the order bank, second key, account, while the buffer fields
      // above are Windows-1252.
      file_object(Table::BCT).last_key = std::vector<Value>{taking.bank, taking.account_key2, taking.account};
      clear_error();
      return {CheckNumberOutcome::Taken, movement.N_CHEQUE.str()};
    }
    // The number came from the movement's row, so the BCT buffer is left alone.
    case CheckTakingKind::Carried:
      movement.N_CHEQUE = text::cp1252_from_utf8(taking.number);
      clear_error();
      return {CheckNumberOutcome::Carried, movement.N_CHEQUE.str()};
    case CheckTakingKind::NotACheckNumber:
      clear_error();
      return {CheckNumberOutcome::NotACheckNumber, text::cp1252_from_utf8(taking.number)};
    case CheckTakingKind::HeldElsewhere:
      clear_error();
      return {CheckNumberOutcome::HeldElsewhere, text::cp1252_from_utf8(taking.number), taking.holder};
    case CheckTakingKind::HeldAlready:
      clear_error();
      return {CheckNumberOutcome::HeldAlready,
              text::cp1252_from_utf8(taking.number),
              {},
              state_of_code(taking.state)};
    case CheckTakingKind::NoAccount:
      set_not_found(Table::BCT);
      return {CheckNumberOutcome::NoAccount, {}};
    // The kind a taking starts with; it remains when no MBC row has the movement's key.
    case CheckTakingKind::NoMovement:
      break;
  }
  set_not_found(Table::MBC);
  return failed();
}

}  // namespace kmp27::dk71
