#include "check_register/numbering_steps.h"
#include "dk71/user_rights.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

std::string stored(const Value& value) {
  return std::string(text::trim_right(value_text(value)));
}

// The number's row of the register as taken, linked to the spoiled or voided check of the same
// movement and account that it replaces, and marked as taken over when it came with the movement
// rather than from the counter; it writes nothing where the register holds the number.
Statement taken_row(const std::vector<Value>& account, std::int64_t number, const CheckRequest& request,
                    bool carried) {
  const PrintedCheck& printed = request.printed;
  return {
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, VALOR, BENEFICIARIO, FECHA, "
      "USUARIO, AUTENTICADO, MOMENTO, REEMPLAZA, CORRIDA, HEREDADO) VALUES (?, ?, ?, ?, 'TO', ?, ?, ?, ?, ?, "
      "?, "
      "?, "
      "COALESCE((SELECT MAX(R.NUMERO) FROM RCH R WHERE R.BANCO = ? AND R.CTA_LLAVE2 = ? AND R.CUENTA = ? "
      "AND R.CNSMBC = ? AND R.ESTADO IN ('DA', 'AN')), 0), ?, ?) ON CONFLICT DO NOTHING",
      {account[0], account[1], account[2], number, request.movement, printed.amount, printed.payee,
       printed.date, printed.user, authenticated_user(), printed.time, account[0], account[1], account[2],
       request.movement, printed.run, std::string(carried ? "1" : "")}};
}

// The numbers `from` up to `number` that the register does not hold, as unused: forms missing from
// the printer's stock, skipped by the user who corrected the first number.
Statement missing_forms(const std::vector<Value>& account, std::int64_t from, std::int64_t number,
                        const CheckRequest& request) {
  const PrintedCheck& printed = request.printed;
  return {
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, USUARIO, AUTENTICADO, MOMENTO, MOTIVO, "
      "REVISADO) "
      "WITH RECURSIVE SKIPPED(X) AS (SELECT CAST(? AS BIGINT) UNION ALL SELECT X + 1 FROM SKIPPED "
      "WHERE X + 1 < ?) SELECT ?, ?, ?, X, 'SU', ?, ?, ?, ?, '1' FROM SKIPPED WHERE X < ? "
      "ON CONFLICT DO NOTHING",
      {from, number, account[0], account[1], account[2], printed.user, authenticated_user(), printed.time,
       std::string("formularios faltantes"), number}};
}

// The writes that hand `number` out: the numbers from `counter` below it as missing forms, its row
// of the register, the account's counter past it, and the number on the movement; in one round
// trip where the backend has round trips. `entered` is false, and nothing is written, when the
// register holds the number already.
DbError hand_out(Connection& connection, const std::vector<Value>& account, std::int64_t number,
                 const CheckRequest& request, std::int64_t counter, bool& entered) {
  Statement writes[] = {missing_forms(account, counter, number, request),
                        taken_row(account, number, request, false),
                        {"UPDATE BCT SET CONSECUTIVO = ? WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?",
                         {number + 1, account[0], account[1], account[2]}},
                        {"UPDATE MBC SET N_CHEQUE = ? WHERE CNSMBC = ? AND N_CHEQUE = ''",
                         {std::to_string(number), request.movement}}};
  // Sent whole before the register's answer is known: a number it holds already is undone here.
  WriteTransaction attempt(connection);
  if (!attempt.begun().ok()) return attempt.begun();
  if (DbError error = connection.run_together(writes); !error.ok())
    return attempt.roll_back(std::move(error));
  entered = writes[1].changes == 1;
  if (entered) return attempt.commit();
  return attempt.roll_back({});
}

// The first form's number the user gave, handed out in place of the counter's: the check, decided
// on the counter as locked in this transaction, so that of two runs correcting to one number the
// second finds the counter past it. `result` is Taken when it was handed out.
DbError hand_out_first(Connection& connection, const std::vector<Value>& account, const CheckRequest& request,
                       std::int64_t counter, CheckTaking& result) {
  const std::int64_t first = *request.first_check;
  result.counter = counter;
  if (first < counter) {
    result.kind = CheckTakingKind::FirstCheckBelow;
    return {};
  }
  if (first - counter > kLargestSkip || counter_at_limit(first)) {
    result.kind = CheckTakingKind::FirstCheckTooFar;
    return {};
  }
  bool entered = false;
  DbError error = hand_out(connection, account, first, request, counter, entered);
  if (error.ok()) result.kind = entered ? CheckTakingKind::Taken : CheckTakingKind::FirstCheckHeld;
  return error;
}

// A number the movement holds already (from before the register, or written by the suite) goes
// through the register as any other: taken in this transaction by this run, unless the register
// holds it, for another movement or for this one; then nothing is written and the result says why.
DbError carry(Connection& connection, const CheckRequest& request, const std::string& recorded,
              CheckTaking& result) {
  result.number = recorded;
  const std::optional<std::int64_t> number =
      std::ranges::all_of(recorded, [](char c) { return c >= '0' && c <= '9'; })
          ? whole_number(Value{recorded})
          : std::nullopt;
  if (!number || *number < 1 || counter_at_limit(*number)) {
    result.kind = CheckTakingKind::NotACheckNumber;
    return {};
  }
  const std::vector<Value> account = {request.bank, request.account_key2, request.account};
  Statement insert[] = {taken_row(account, *number, request, true)};
  if (DbError error = connection.run_together(insert); !error.ok()) return error;
  if (insert[0].changes == 1) {
    result.kind = CheckTakingKind::Carried;
    return {};
  }
  std::vector<std::vector<Value>> rows;
  const Value key[] = {request.bank, request.account_key2, request.account, *number};
  DbError error =
      query_rows(connection,
                 "SELECT ESTADO, CNSMBC FROM RCH WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? "
                 "AND NUMERO = ?" +
                     std::string(connection.row_lock()),
                 key, rows);
  if (!error.ok() || rows.empty())
    return error.ok() ? DbError{"RCH: la fila del cheque no se pudo leer"} : error;
  result.holder = stored(rows.front().at(1));
  result.state = stored(rows.front().at(0));
  result.kind =
      result.holder == request.movement ? CheckTakingKind::HeldAlready : CheckTakingKind::HeldElsewhere;
  return {};
}

DbError take_check_number_steps(Connection& connection, const CheckRequest& request, CheckTaking& result) {
  const std::string row_lock(connection.row_lock());
  // The movement's row is locked first. The account's row is read, and locked, in the same round
  // trip, but only for a movement whose row (locked by then) holds no number yet.
  Statement reads[] = {
      {"SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?" + row_lock, {request.movement}},
      {"SELECT BANCO, CTA_LLAVE2, CUENTA, CONSECUTIVO FROM BCT WHERE BANCO = ? AND CTA_LLAVE2 = ? AND "
       "CUENTA = ? AND EXISTS (SELECT 1 FROM MBC WHERE CNSMBC = ? AND (N_CHEQUE = '' OR N_CHEQUE IS NULL))" +
           row_lock,
       {request.bank, request.account_key2, request.account, request.movement}}};
  DbError error = connection.run_together(reads);
  std::vector<std::vector<Value>> rows;
  if (error.ok()) error = read_all(reads[0].rows.get(), rows);
  if (!error.ok() || rows.empty()) return error;
  const std::string recorded = stored(rows.front().at(0));
  if (!text::is_blank(recorded)) return carry(connection, request, recorded, result);
  if (error = read_all(reads[1].rows.get(), rows); !error.ok()) return error;
  if (rows.empty()) {
    result.kind = CheckTakingKind::NoAccount;
    return {};
  }
  const std::vector<Value>& row = rows.front();
  const std::optional<std::int64_t> stored_counter = whole_number(row.at(3));
  if (!stored_counter || *stored_counter < 1)
    return {.message = "BCT.CONSECUTIVO = " + value_text(row.at(3)), .invalid_value = true};
  const std::vector<Value> stored_account = {stored(row.at(0)), stored(row.at(1)), stored(row.at(2))};
  std::int64_t counter = *stored_counter;
  if (request.first_check) {
    if (error = hand_out_first(connection, stored_account, request, counter, result);
        !error.ok() || result.kind != CheckTakingKind::Taken)
      return error;
    counter = *request.first_check;
  } else {
    for (bool entered = false;; ++counter) {
      if (counter_at_limit(counter))
        return {"El consecutivo de la cuenta " + request.account + " llegó a su máximo (" +
                std::to_string(counter) + ")"};
      if (error = hand_out(connection, stored_account, counter, request, counter, entered); !error.ok())
        return error;
      if (entered) break;
    }
  }
  result = {CheckTakingKind::Taken, std::to_string(counter), stored(row.at(0)),
            stored(row.at(1)),      stored(row.at(2)),       counter + 1};
  return {};
}

}  // namespace

DbError take_check_number(Connection& connection, const CheckRequest& request, CheckTaking& result) {
  result = {};
  return in_write_transaction(connection,
                              [&] { return take_check_number_steps(connection, request, result); });
}

}  // namespace kmp27::dk71
