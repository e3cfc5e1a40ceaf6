// Changes of state in the register, each one transaction that reads the rows it changes with their
// locks first, and changes them only from the states it expects.
#include <algorithm>

#include "check_register/check_taking.h"
#include "check_register/register_statements.h"
#include "check_register/run_presence.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "dk71/user_rights.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

// Names a check in the refusals below, for example "cheque 123 de la cuenta 456".
std::string shown(const CheckRef& check) {
  return "cheque " + std::to_string(check.number) + " de la cuenta " + check.account.number;
}

// The check's state, read with its row locked; nothing when the register has no such number.
DbError locked_state(Connection& connection, const CheckRef& check, std::optional<CheckState>& state,
                     std::string* movement = nullptr) {
  // Also stays empty when the stored code is none that state_of_code knows, so callers refuse such
  // a row as if the register did not have it. `movement` is written only when a row was found;
  // otherwise it keeps what the caller put there.
  state.reset();
  std::vector<std::vector<Value>> rows;
  const DbError error = query_rows(
      connection,
      "SELECT ESTADO, CNSMBC FROM RCH WHERE " + std::string(kCheckKey) + std::string(connection.row_lock()),
      check_values(check), rows);
  if (error.ok() && !rows.empty()) {
    state = state_of_code(text::trim_right(value_text(rows.front().at(0))));
    if (movement != nullptr) *movement = std::string(text::trim_right(value_text(rows.front().at(1))));
  }
  return error;
}

// The row's new state, and who changed it, when and why; reviewed, since a person decided.
DbError set_state(Connection& connection, const CheckRef& check, CheckState state, std::string_view user,
                  std::string_view time, std::string_view reason) {
  // The five SET values are bound first and the check's key after them, in the order of the
  // question marks. Setting REVISADO to '1' is also what keeps settle_one from picking the row up
  // a second time.
  return execute(
      connection,
      "UPDATE RCH SET ESTADO = ?, USUARIO = ?, AUTENTICADO = ?, MOMENTO = ?, MOTIVO = ?, REVISADO = '1' "
      "WHERE " +
          std::string(kCheckKey),
      joined({std::string(state_code(state)), std::string(user), authenticated_user(), std::string(time),
              std::string(reason)},
             check_values(check)));
}

}  // namespace

// The movement pending again, where it still holds `number`, written as the movement writes it (a
// number from before the register may have leading zeros); its check number blank unless kept.
DbError back_to_pending(Connection& connection, std::string_view movement, std::int64_t number,
                        bool keep_number) {
  // Locks the movement before comparing, so the number found here is still the one held when the
  // update below runs.
  std::vector<std::vector<Value>> rows;
  const Value key[] = {std::string(movement)};
  DbError error =
      query_rows(connection, "SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?" + std::string(connection.row_lock()),
                 key, rows);
  // A movement that no longer exists is no failure: there is nothing to set pending, and the
  // caller's change to the register stands.
  if (!error.ok() || rows.empty()) return error;
  const std::string held(text::trim_right(value_text(rows.front().at(0))));
  // The comparison is by value, the update by text. For number 123 a movement holding "000123"
  // matches as 123, and the update then looks for "000123", since "123" would match no row. A
  // movement that is blank, holds something other than digits, or has another number by now is
  // left as it is, with an ok status.
  if (held.empty() || !std::ranges::all_of(held, [](char c) { return c >= '0' && c <= '9'; }) ||
      whole_number(Value{held}) != number)
    return {};
  const Value params[] = {std::string(movement), held};
  return execute(connection,
                 keep_number ? "UPDATE MBC SET ESTADO = '' WHERE CNSMBC = ? AND N_CHEQUE = ?"
                             : "UPDATE MBC SET ESTADO = '', N_CHEQUE = '' WHERE CNSMBC = ? AND N_CHEQUE = ?",
                 params);
}

namespace {

// One answer for a check whose printing was to be confirmed, where it is still taken or printed
// unreviewed; `settled` says whether it was.
DbError settle_one(Connection& connection, const CheckAnswer& answer, std::string_view user,
                   std::string_view now, std::string_view reason, bool& settled) {
  // Stays false on each early return: a failed read, a row that is gone, already reviewed or in
  // another state, or a run that is working again. Except for the failed read these come back with
  // an ok status, so `settled` is the only sign that nothing changed.
  settled = false;
  std::vector<std::vector<Value>> rows;
  // An answer given twice finds no row the second time, because the first one marked it reviewed.
  DbError error =
      query_rows(connection,
                 "SELECT CNSMBC, ESTADO, MOMENTO, CORRIDA FROM RCH WHERE " + std::string(kCheckKey) +
                     " AND REVISADO = '' AND ESTADO IN ('TO', 'IM')" + std::string(connection.row_lock()),
                 check_values(answer.check), rows);
  if (!error.ok() || rows.empty()) return error;
  // Asked about as a check of a run that had ended: that run may have come back since (its session
  // made again), and then it delivers or settles the check itself. Told with the row locked, so
  // that a run taking its lock again waits for this answer and sees it.
  const std::string run(text::trim_right(value_text(rows.front().at(3))));
  bool alive = false;
  // The current run may answer for its own checks, though it is plainly alive, so only another
  // run's presence is asked about. The comma stores the outcome of run_alive in `error` before
  // either condition is tested.
  if (run != current_run() && (error = run_alive(run, alive), !error.ok() || alive)) return error;
  // Set before the writes, so it means something only if they succeed; settle_checks clears its
  // flags when the transaction fails.
  settled = true;
  if (answer.printed_well) {
    // A delivered check keeps the moment of its delivery, when its issue was recorded.
    const bool delivered =
        text::trim_right(value_text(rows.front().at(1))) == state_code(CheckState::Printed);
    return set_state(
        connection, answer.check, CheckState::Printed, user,
        delivered ? std::string(text::trim_right(value_text(rows.front().at(2)))) : std::string(now), "");
  }
  // The register row goes first and the movement after it. Both belong to the caller's
  // transaction, so a failure in the second must be returned, or a spoiled check would stay
  // attached to a movement that never becomes pending.
  error = set_state(connection, answer.check, CheckState::Spoiled, user, now, reason);
  if (error.ok())
    error =
        back_to_pending(connection, text::trim_right(value_text(rows.front().at(0))), answer.check.number);
  return error;
}

// `work` in one write transaction of this thread's connection; its failure as a status.
DbError in_transaction(const std::function<DbError(Connection&)>& work) {
  // A refusal is not a failure: the callers below put it in a string and return an ok status,
  // which does not undo anything. They must therefore decide on it before their first write.
  return on_connection([&](Connection& connection) {
    return in_write_transaction(connection, [&] { return work(connection); });
  });
}

std::string refused_state(const CheckRef& check, CheckState state, std::string_view what) {
  return shown(check) + " está " + std::string(state_name(state)) + ": " + std::string(what);
}

}  // namespace

// With `all_of_run`, a single update covers what the run still holds as taken and
// `first_printings` is not looked at; `reprints` are marked in either case.
DbError record_delivery(std::string_view run, bool all_of_run, std::span<const CheckRef> first_printings,
                        std::span<const CheckRef> reprints) {
  if (!all_of_run && first_printings.empty() && reprints.empty()) return {};
  // Taken once, outside the work, so that a second try records the same moment as the first.
  const std::string now = register_time();
  // Kept as a callable because it may run twice; it changes nothing but the database, so running
  // it again starts from the same inputs.
  const auto marked = [&](Connection& connection) {
    DbError error;
    if (all_of_run) {
      const Value params[] = {now, std::string(run)};
      error = execute(connection,
                      "UPDATE RCH SET ESTADO = 'IM', MOMENTO = ? WHERE REVISADO = '' AND ESTADO = 'TO' AND "
                      "CORRIDA = ?",
                      params);
    }
    // The state and the run are both part of the condition. A check that someone settled in the
    // meantime, or that another run holds, matches no row and is passed over without an error.
    for (std::size_t k = 0; error.ok() && !all_of_run && k < first_printings.size(); ++k)
      error = execute(connection,
                      "UPDATE RCH SET ESTADO = 'IM', MOMENTO = ? WHERE " + std::string(kCheckKey) +
                          " AND ESTADO = 'TO' AND CORRIDA = ?",
                      joined(joined({now}, check_values(first_printings[k])), {std::string(run)}));
    // A reprint may be of a check from an earlier run, so CORRIDA is not compared. 'RE' is
    // accepted too: a check can be reprinted more than once, and a repeated try just writes the
    // same values. Voided, spoiled and skipped numbers stay as they are.
    for (std::size_t k = 0; error.ok() && k < reprints.size(); ++k)
      error = execute(connection,
                      "UPDATE RCH SET ESTADO = 'RE', MOMENTO = ? WHERE " + std::string(kCheckKey) +
                          " AND ESTADO IN ('TO', 'IM', 'RE')",
                      joined({now}, check_values(reprints[k])));
    return error;
  };
  DbError status = in_transaction(marked);
  if (status.ok()) return status;
  // The pages are out: once more on a new connection, since the failure may be the old one's (a
  // server restarted, a session ended, a commit whose answer was lost). The updates only change
  // rows still taken, so a first try that did commit makes the second change nothing.
  if (status = renew_connection(); !status.ok()) return shown_failure(status);
  return in_transaction(marked);
}

// The answers stand or fall together, and `changed[k]` belongs to `answers[k]`. A false entry
// beside an ok status means that check was no longer waiting for an answer, or that its run is at
// work again.
DbError settle_checks(std::span<const CheckAnswer> answers, std::string_view user, std::string_view reason,
                      std::vector<bool>& changed) {
  changed.assign(answers.size(), false);
  if (answers.empty()) return {};
  const DbError status = in_transaction([&](Connection& connection) {
    const std::string now = register_time();
    DbError error;
    for (std::size_t k = 0; error.ok() && k < answers.size(); ++k) {
      // A local is needed because an element of std::vector<bool> cannot be bound to the bool&
      // that settle_one takes.
      bool settled = false;
      error = settle_one(connection, answers[k], user, now, reason, settled);
      changed[k] = settled;
    }
    return error;
  });
  // Entries set before the failure describe changes that did not last.
  if (!status.ok()) changed.assign(answers.size(), false);
  return status;
}

// All or nothing, in two passes. Given 101, 102 and 103 with 102 already printed, the first pass
// refuses at 102 and 101 stays taken.
DbError confirm_ended_checks(const BankAccount& account, std::span<const std::int64_t> numbers,
                             bool printed_well, std::string_view user, std::string& refusal) {
  refusal.clear();
  const DbError status = in_transaction([&](Connection& connection) {
    // Every number is checked, with its row locked, before any changes.
    for (const std::int64_t number : numbers) {
      const CheckRef check{account, number};
      std::vector<std::vector<Value>> rows;
      DbError error = query_rows(connection,
                                 "SELECT ESTADO, CORRIDA FROM RCH WHERE " + std::string(kCheckKey) +
                                     std::string(connection.row_lock()),
                                 check_values(check), rows);
      if (!error.ok()) return error;
      const std::optional<CheckState> state =
          rows.empty() ? std::nullopt : state_of_code(text::trim_right(value_text(rows.front().at(0))));
      bool alive = false;
      // Only a taken check depends on its run; for other states the state itself is the refusal,
      // so the run is not asked about.
      if (state == CheckState::Taken) {
        if (error = run_alive(text::trim_right(value_text(rows.front().at(1))), alive); !error.ok())
          return error;
      }
      if (!state)
        refusal = shown(check) + " no está en el registro";
      else if (*state != CheckState::Taken)
        refusal = refused_state(check, *state,
                                "solo se puede confirmar un cheque tomado de una corrida que terminó");
      else if (alive)
        refusal = shown(check) + " está tomado por una corrida que sigue trabajando";
      // Stops at the first number refused, while nothing has been written; `error` is ok here, so
      // the caller must look at `refusal`.
      if (!refusal.empty()) return error;
    }
    const std::string now = register_time();
    DbError error;
    // Goes through settle_one, which reads each row and its run again. A number listed twice is
    // settled the first time and finds no row the second.
    for (std::size_t k = 0; error.ok() && k < numbers.size(); ++k) {
      bool settled = false;
      error = settle_one(connection, {{account, numbers[k]}, printed_well}, user, now,
                         "no se imprimió: su corrida terminó", settled);
    }
    return error;
  });
  return status;
}

DbError void_check(const CheckRef& check, std::string_view user, std::string_view reason,
                   std::string& refusal) {
  refusal.clear();
  const DbError status = in_transaction([&](Connection& connection) {
    std::optional<CheckState> state;
    DbError error = locked_state(connection, check, state);
    if (!error.ok()) return error;
    if (!state) {
      refusal = shown(check) + " no está en el registro";
    } else if (*state != CheckState::Printed && *state != CheckState::Reprinted) {
      refusal = refused_state(check, *state, "solo se puede anular un cheque impreso o reimpreso");
    } else {
      // Only the register changes. The movement keeps its number and state until reissue_movement,
      // which accepts a voided check, sets it pending again.
      error = set_state(connection, check, CheckState::Voided, user, register_time(), reason);
    }
    return error;
  });
  return status;
}

DbError skip_numbers(const BankAccount& account, std::int64_t from, std::int64_t to, std::string_view user,
                     std::string_view reason, std::string& refusal) {
  refusal.clear();
  if (from < 1 || to < from) {
    refusal = "los números deben ir de menor a mayor, desde 1";
    return {};
  }
  // The range holds to - from + 1 numbers, so >= allows exactly kLargestSkip of them. The test
  // above guarantees 1 <= from <= to, which keeps the subtraction from overflowing.
  if (to - from >= kLargestSkip) {
    refusal = "a lo sumo " + std::to_string(kLargestSkip) + " números a la vez";
    return {};
  }
  // Locks the account's counter first, as taking a number does, so no run can be handed a number
  // of this range while it is being checked and recorded.
  const DbError status = in_transaction([&](Connection& connection) {
    std::vector<std::vector<Value>> rows;
    DbError error =
        query_rows(connection,
                   "SELECT CONSECUTIVO FROM BCT WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?" +
                       std::string(connection.row_lock()),
                   account_values(account), rows);
    if (!error.ok()) return error;
    const std::optional<std::int64_t> next = rows.empty() ? std::nullopt : whole_number(rows.front().at(0));
    if (!next) {
      refusal = "la cuenta " + account.number + " no tiene consecutivo de cheques";
      return error;
    }
    // Skipping may not leave a hole behind it. With the counter at 10, starting at 12 would leave
    // 10 and 11 without a state, and starting at 11 would leave just 10, hence the two wordings.
    // Starting at or below the counter is fine.
    if (from > *next) {
      refusal = "el número " + std::to_string(from) + " pasa del siguiente número " + std::to_string(*next) +
                " de la cuenta " + account.number +
                (*next == from - 1 ? ": el número " + std::to_string(*next) + " quedaría sin estado"
                                   : ": los números " + std::to_string(*next) + " a " +
                                         std::to_string(from - 1) + " quedarían sin estado");
      return error;
    }
    // Only a range that reaches the counter moves it, to `to` + 1, so only then must that value be
    // below the limit.
    if (to >= *next && counter_at_limit(to + 1)) {
      refusal = "el número " + std::to_string(to) + " pasa del mayor número de cheque";
      return error;
    }
    error = query_rows(connection,
                       "SELECT NUMERO, ESTADO FROM RCH WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? AND "
                       "NUMERO BETWEEN ? AND ? ORDER BY NUMERO",
                       joined(account_values(account), {from, to}), rows);
    if (!error.ok()) return error;
    // One recorded number refuses the whole range, and the lowest is the one named. An unknown
    // state code is shown as taken, but it refuses all the same.
    if (!rows.empty()) {
      const CheckState state =
          state_of_code(text::trim_right(value_text(rows.front().at(1)))).value_or(CheckState::Taken);
      refusal = refused_state({account, value_integer(rows.front().at(0)).value_or(0)}, state,
                              "solo se pueden saltar números sin estado");
      return error;
    }
    const std::string now = register_time();
    for (std::int64_t number = from; error.ok() && number <= to; ++number)
      error = execute(
          connection,
          "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, USUARIO, AUTENTICADO, MOMENTO, "
          "MOTIVO, REVISADO) VALUES (?, ?, ?, ?, 'SU', ?, ?, ?, ?, '1')",
          joined(check_values({account, number}),
                 {std::string(user), authenticated_user(), now, std::string(reason)}));
    // With the counter at 100, skipping 98 to 105 moves it to 106, while skipping 90 to 95 leaves
    // it at 100: lowering it would lead back to numbers already passed.
    if (error.ok() && to >= *next)
      error = execute(connection,
                      "UPDATE BCT SET CONSECUTIVO = ? WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?",
                      joined({to + 1}, account_values(account)));
    return error;
  });
  return status;
}

// Voids the movement's check, if it is not void yet, and sets the movement pending. `voided` names
// that check only on success; after a refusal or a failure it is empty.
DbError reissue_movement(std::string_view movement, std::string_view user, std::string_view reason,
                         CheckRef& voided, std::string& refusal) {
  refusal.clear();
  voided = {};
  const std::string key(text::trim_right(movement));
  const DbError status = in_transaction([&](Connection& connection) {
    std::vector<std::vector<Value>> rows;
    const Value movement_key[] = {key};
    DbError error = query_rows(connection,
                               "SELECT N_CHEQUE, BANCO, CTA_LLAVE2, CTA_BCO FROM MBC WHERE CNSMBC = ?" +
                                   std::string(connection.row_lock()),
                               movement_key, rows);
    if (!error.ok()) return error;
    if (rows.empty()) {
      refusal = "no hay ningún movimiento " + key;
      return error;
    }
    const std::vector<Value>& row = rows.front();
    const std::string recorded(text::trim_right(value_text(row.at(0))));
    // The account comes from the movement's own row. A number that cannot be read becomes 0, which
    // the test for numbers below 1 refuses further down.
    const CheckRef check{{std::string(text::trim_right(value_text(row.at(1)))),
                          std::string(text::trim_right(value_text(row.at(2)))),
                          std::string(text::trim_right(value_text(row.at(3))))},
                         whole_number(Value{recorded}).value_or(0)};
    if (recorded.empty()) {
      refusal = "el movimiento " + key + " no tiene número de cheque";
      return error;
    }
    if (check.number < 1 || !std::ranges::all_of(recorded, [](char c) { return c >= '0' && c <= '9'; })) {
      refusal = "el número de cheque " + recorded + " del movimiento " + key +
                " no es uno que el registro pueda llevar";
      return error;
    }
    std::optional<CheckState> state;
    std::string holder;
    // The register must agree that the number belongs to this movement; otherwise another
    // payment's check would be voided.
    if (error = locked_state(connection, check, state, &holder); !error.ok()) return error;
    if (!state) {
      refusal = shown(check) + " no está en el registro";
    } else if (holder != key) {
      refusal = shown(check) + " es del movimiento " + holder;
    } else if (*state != CheckState::Printed && *state != CheckState::Reprinted &&
               *state != CheckState::Voided) {
      refusal = refused_state(check, *state, "solo se puede reemitir un cheque impreso, reimpreso o anulado");
    }
    if (!refusal.empty()) return error;
    // A check voided earlier keeps the user, moment and reason recorded then; only its movement is
    // released.
    if (*state != CheckState::Voided)
      error = set_state(connection, check, CheckState::Voided, user, register_time(), reason);
    if (error.ok()) error = back_to_pending(connection, key, check.number);
    voided = check;
    return error;
  });
  if (!status.ok()) voided = {};
  return status;
}

}  // namespace kmp27::dk71
