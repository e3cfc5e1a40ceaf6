// What the register's reads and changes share: the columns of a row, a check's key as parameters,
// and the way to this thread's connection.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "check_register/check_register.h"
#include "db/connection.h"

namespace kmp27::dk71 {

// The select list of a register row R, with the number S that replaced it (LEFT JOIN RCH S ON
// kReplacedByJoin), in the order row_from() reads.
inline constexpr std::string_view kRowColumns =
    "R.BANCO, R.CTA_LLAVE2, R.CUENTA, R.NUMERO, R.ESTADO, R.CNSMBC, R.VALOR, R.BENEFICIARIO, R.FECHA, "
    "R.USUARIO, R.MOMENTO, R.MOTIVO, R.REEMPLAZA, R.CORRIDA, R.REVISADO, R.HEREDADO, S.NUMERO";
inline constexpr std::string_view kReplacedByJoin =
    "S.BANCO = R.BANCO AND S.CTA_LLAVE2 = R.CTA_LLAVE2 AND S.CUENTA = R.CUENTA AND S.REEMPLAZA = R.NUMERO "
    "AND S.REEMPLAZA <> 0";
RegisterRow row_from(const std::vector<Value>& values);

// The account's key, then the number: for "BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? AND NUMERO = ?".
inline constexpr std::string_view kCheckKey = "BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? AND NUMERO = ?";
std::vector<Value> account_values(const BankAccount& account);
std::vector<Value> check_values(const CheckRef& check);
// `head` followed by `tail`.
std::vector<Value> joined(std::vector<Value> head, const std::vector<Value>& tail);

// The movement pending again (ESTADO ''), where it still holds check `number`; its N_CHEQUE blank
// unless `keep_number`. A movement that no longer holds the number is left as it is.
DbError back_to_pending(Connection& connection, std::string_view movement, std::int64_t number,
                        bool keep_number = false);

// Runs `work` on this thread's connection; its failure as a status.
DbError on_connection(const std::function<DbError(Connection&)>& work);

}  // namespace kmp27::dk71
