// The register's side of a reprint: what it holds of the check a reprint would print again, and
// the answer about a reprint that was delivered. A reprint never changes whose the number is: a
// reprint that jammed leaves its check reprinted, valid and its movement's, with the jam noted.
#include "check_register/register_statements.h"
#include "dk71/user_rights.h"

namespace kmp27::dk71 {

DbError reprinted_check_row(const BankAccount& account, std::string_view movement,
                            std::optional<std::int64_t> number, std::optional<RegisterRow>& row) {
  row.reset();
  if (number) {
    std::vector<RegisterRow> rows;
    const DbError error = register_rows(account, number, number, rows);
    if (!rows.empty()) row = rows.front();
    return error;
  }
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> found;
    const DbError error = query_rows(connection,
                                     "SELECT " + std::string(kRowColumns) +
                                         " FROM RCH R LEFT JOIN RCH S ON " + std::string(kReplacedByJoin) +
                                         " WHERE R.CNSMBC = ? AND R.BANCO = ? AND R.CTA_LLAVE2 = ? AND "
                                         "R.CUENTA = ? ORDER BY R.NUMERO DESC "
                                         "LIMIT 1",
                                     joined({std::string(movement)}, account_values(account)), found);
    if (!found.empty()) row = row_from(found.front());
    return error;
  });
}

DbError settle_reprints(std::span<const CheckAnswer> answers, std::string_view user, std::string_view reason,
                        std::vector<bool>& changed) {
  changed.assign(answers.size(), false);
  if (answers.empty()) return {};
  const std::string now = register_time();
  const DbError status = on_connection([&](Connection& connection) {
    return in_write_transaction(connection, [&] {
      DbError error;
      for (std::size_t k = 0; error.ok() && k < answers.size(); ++k) {
        std::int64_t updated = 0;
        error = execute(
            connection,
            "UPDATE RCH SET USUARIO = ?, AUTENTICADO = ?, MOMENTO = ?, MOTIVO = ?, REVISADO = '1' WHERE " +
                std::string(kCheckKey) + " AND ESTADO = 'RE'",
            joined({std::string(user), authenticated_user(), now,
                    std::string(answers[k].printed_well ? "" : reason)},
                   check_values(answers[k].check)),
            &updated);
        changed[k] = updated == 1;
      }
      return error;
    });
  });
  if (!status.ok()) changed.assign(answers.size(), false);
  return status;
}

}  // namespace kmp27::dk71
