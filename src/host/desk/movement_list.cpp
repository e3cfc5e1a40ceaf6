/*
 * Builds the desk's SELECT statements from shared SQL fragments and runs them through
 * on_connection(). list_movements() puts a WHERE and an ORDER BY clause together to read a light
 * row for each match, and movement_rows() later reads the full columns for a given set of those
 * keys. One payee expression serves display, search and sorting, so the three agree on what a
 * payee is. Values go into the parameter list in the order in which their marks stand in the text.
 * Each query function empties its output first and reports failure through the DbError it returns.
 */
#include "desk/movement_list.h"

#include <map>

#include "check_register/register_statements.h"
#include "text/search_fold.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

// A NULL in OTRO_BENEF falls to the ELSE branch, and COALESCE turns a third party without a PRO
// row into an empty text instead of NULL.
constexpr std::string_view kPayee =
    "CASE WHEN M.OTRO_BENEF = '1' THEN M.BENEFICIARIO ELSE COALESCE(P.NOMBRE, '') END";
// The movement's last check on its account, by the register's index on the movement.
constexpr std::string_view kState =
    "(SELECT R.ESTADO FROM RCH R WHERE R.CNSMBC = M.CNSMBC AND R.BANCO = M.BANCO AND R.CTA_LLAVE2 = "
    "M.CTA_LLAVE2 AND R.CUENTA = M.CTA_BCO ORDER BY R.NUMERO DESC LIMIT 1)";
// An inner join would drop from the listing the movements whose TERCERO has no PRO row.
constexpr std::string_view kFrom = " FROM MBC M LEFT JOIN PRO P ON P.CODIGO = M.TERCERO";
// Bounds that every date lies between, for a range given on one side only: a movement without a
// date (NULL, or an empty text in SQLite) then falls outside, on both backends.
constexpr std::string_view kEarliest = "0001-01-01";
constexpr std::string_view kLatest = "9999-12-31";

std::string stored(const Value& value) {
  return std::string(text::trim_right(value_text(value)));
}

// MBC has no column for the register state, so that case leaves the switch and sorts by the same
// subquery that movement_rows() selects.
std::string sort_expression(MovementColumn column) {
  switch (column) {
    case MovementColumn::Key:
      return "M.CNSMBC";
    case MovementColumn::Date:
      return "M.FECHA";
    case MovementColumn::Payee:
      return std::string(kPayee);
    case MovementColumn::Amount:
      return "M.VALOR";
    case MovementColumn::PaymentForm:
      return "M.FORMA_PAGO";
    case MovementColumn::CheckNumber:
      return "M.N_CHEQUE";
    case MovementColumn::VoucherNumber:
      return "M.N_CBTE";
    case MovementColumn::Account:
      return "M.CTA_BCO";
    case MovementColumn::Printing:
      return "M.ESTADO";
    case MovementColumn::RegisterState:
      break;
  }
  return std::string(kState);
}

// The place of NULLs is spelled out because databases differ in their default. The key follows the
// column's direction: date descending gives "ORDER BY M.FECHA DESC NULLS LAST, M.CNSMBC DESC",
// while sorting by key names it just once.
std::string order_clause(const MovementOrder& order) {
  const std::string direction = order.descending ? " DESC" : " ASC";
  const std::string nulls = order.descending ? " NULLS LAST" : " NULLS FIRST";
  std::string clause = " ORDER BY ";
  if (order.column != MovementColumn::Key) clause += sort_expression(order.column) + direction + nulls + ", ";
  return clause + "M.CNSMBC" + direction;
}

// Appends to params as it writes the marks, so a new condition must push its values at the same
// point where it adds its text. The company is bound first, whatever the filter.
std::string where_clause(const Connection& connection, const MovementFilter& filter,
                         std::vector<Value>& params) {
  std::string where = " WHERE M.COMPANIA = ?";
  params.emplace_back(filter.company);
  if (filter.account) {
    where += " AND M.BANCO = ? AND M.CTA_LLAVE2 = ? AND M.CTA_BCO = ?";
    for (Value& value : account_values(*filter.account)) params.push_back(std::move(value));
  }
  if (filter.printing == PrintingFilter::Pending) where += " AND M.ESTADO <> '1'";
  if (filter.printing == PrintingFilter::Printed) where += " AND M.ESTADO = '1'";
  if (!filter.from.empty() || !filter.to.empty()) {
    where += " AND M.FECHA >= ? AND M.FECHA <= ?";
    // Both marks are bound as soon as either end is given, and both ends are inclusive: from
    // "2024-03-01" without an end binds "2024-03-01" and "9999-12-31".
    params.emplace_back(filter.from.empty() ? std::string(kEarliest) : filter.from);
    params.emplace_back(filter.to.empty() ? std::string(kLatest) : filter.to);
  }
  // Folded on both sides, by the same table, so that accents and case count in neither direction.
  if (!filter.search.empty()) {
    const std::string part = text::search_folded(filter.search);
    where += " AND (" + connection.holds_folded("M.CNSMBC", part, params) + " OR " +
             connection.holds_folded(kPayee, part, params) + ")";
  }
  return where;
}

}  // namespace

DbError listed_bank_accounts(std::vector<ListedBankAccount>& accounts) {
  accounts.clear();
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> rows;
    const DbError error =
        query_rows(connection,
                   "SELECT T.BANCO, T.CTA_LLAVE2, T.CUENTA, COALESCE(B.NOMBRE, '') FROM BCT T "
                   "LEFT JOIN BCO B ON B.CODIGO = T.BANCO ORDER BY T.CUENTA, T.BANCO, T.CTA_LLAVE2",
                   {}, rows);
    for (const auto& row : rows)
      accounts.push_back({{stored(row.at(0)), stored(row.at(1)), stored(row.at(2))}, stored(row.at(3))});
    return error;
  });
}

DbError list_movements(const MovementFilter& filter, const MovementOrder& order,
                       std::vector<ListedMovement>& movements) {
  movements.clear();
  return on_connection([&](Connection& connection) {
    std::vector<Value> params;
    const std::string sql = "SELECT M.CNSMBC, M.VALOR, M.FECHA" + std::string(kFrom) +
                            where_clause(connection, filter, params) + order_clause(order);
    std::unique_ptr<Cursor> cursor;
    DbError error = connection.run(sql, params, cursor);
    std::vector<Value> row;
    // An error stops the loop but leaves the rows read so far in movements, so callers must check
    // the result before using them. A NULL amount counts as 0.
    while (error.ok() && cursor && cursor->next(row, error))
      movements.push_back({stored(row.at(0)), value_real(row.at(1)).value_or(0), stored(row.at(2))});
    return error;
  });
}

DbError movement_rows(std::span<const std::string> keys, std::vector<MovementRow>& rows) {
  rows.clear();
  // Without keys the statement would end in "IN ()", which standard SQL does not accept, so the
  // database is not asked.
  if (keys.empty()) return {};
  std::string marks;
  std::vector<Value> params;
  for (const std::string& key : keys) {
    marks += marks.empty() ? "?" : ", ?";
    params.emplace_back(key);
  }
  const std::string sql = "SELECT M.CNSMBC, M.FECHA, " + std::string(kPayee) +
                          ", M.VALOR, M.FORMA_PAGO, M.N_CHEQUE, M.N_CBTE, M.BANCO, M.CTA_LLAVE2, M.CTA_BCO, "
                          "M.ESTADO, " +
                          std::string(kState) + std::string(kFrom) + " WHERE M.CNSMBC IN (" + marks + ")";
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> found;
    const DbError error = query_rows(connection, sql, params, found);
    // IN returns rows in no promised order, so they are gathered by key and then laid out in the
    // order of keys. The lookup uses the trimmed key, the form in which list_movements() hands
    // keys out.
    std::map<std::string, MovementRow> by_key;
    for (const auto& row : found) {
      MovementRow movement{.key = stored(row.at(0)),
                           .date = stored(row.at(1)),
                           .payee = stored(row.at(2)),
                           .amount = value_real(row.at(3)).value_or(0),
                           .payment_form = stored(row.at(4)),
                           .check_number = stored(row.at(5)),
                           .voucher_number = stored(row.at(6)),
                           .account = {stored(row.at(7)), stored(row.at(8)), stored(row.at(9))},
                           .printed = stored(row.at(10)) == "1",
                           .state = state_of_code(stored(row.at(11)))};
      by_key.emplace(movement.key, std::move(movement));
    }
    // The row is copied out of the map, so a key given twice yields its row twice.
    for (const std::string& key : keys)
      if (auto it = by_key.find(key); it != by_key.end()) rows.push_back(it->second);
    return error;
  });
}

}  // namespace kmp27::dk71
