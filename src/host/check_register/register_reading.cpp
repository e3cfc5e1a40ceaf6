// Reading the register and the accounts it keeps.
#include "check_register/register_statements.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

std::string stored(const Value& value) {
  return std::string(text::trim_right(value_text(value)));
}

}  // namespace

RegisterRow row_from(const std::vector<Value>& values) {
  RegisterRow row;
  row.check = {{stored(values.at(0)), stored(values.at(1)), stored(values.at(2))},
               value_integer(values.at(3)).value_or(0)};
  row.state = state_of_code(stored(values.at(4))).value_or(CheckState::Taken);
  row.movement = stored(values.at(5));
  row.amount = value_real(values.at(6)).value_or(0);
  row.payee = stored(values.at(7));
  row.date = stored(values.at(8));
  row.user = stored(values.at(9));
  row.time = stored(values.at(10));
  row.reason = stored(values.at(11));
  row.replaces = value_integer(values.at(12)).value_or(0);
  row.run = stored(values.at(13));
  row.reviewed = stored(values.at(14)) == "1";
  row.taken_over = stored(values.at(15)) == "1";
  row.replaced_by = value_integer(values.at(16)).value_or(0);
  return row;
}

std::vector<Value> account_values(const BankAccount& account) {
  return {account.bank, account.key2, account.number};
}

std::vector<Value> check_values(const CheckRef& check) {
  return joined(account_values(check.account), {check.number});
}

std::vector<Value> joined(std::vector<Value> head, const std::vector<Value>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

DbError on_connection(const std::function<DbError(Connection&)>& work) {
  DbError error;
  Connection* const connection = connection_for_statement(error);
  if (connection != nullptr) error = work(*connection);
  return shown_failure(error);
}

namespace {

// The accounts a query of one key gives, as bank, account kind and number.
DbError accounts_found(std::string_view sql, std::string_view key, std::vector<BankAccount>& accounts) {
  accounts.clear();
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> rows;
    const Value value[] = {std::string(text::trim_right(key))};
    const DbError error = query_rows(connection, sql, value, rows);
    for (const auto& row : rows)
      accounts.push_back({stored(row.at(0)), stored(row.at(1)), stored(row.at(2))});
    return error;
  });
}

}  // namespace

DbError accounts_numbered(std::string_view number, std::vector<BankAccount>& accounts) {
  return accounts_found(
      "SELECT BANCO, CTA_LLAVE2, CUENTA FROM BCT WHERE CUENTA = ? ORDER BY BANCO, CTA_LLAVE2", number,
      accounts);
}

DbError next_check_number(const BankAccount& account, std::optional<std::int64_t>& next) {
  next.reset();
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> rows;
    const DbError error = query_rows(
        connection, "SELECT CONSECUTIVO FROM BCT WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?",
        account_values(account), rows);
    if (error.ok() && !rows.empty()) next = whole_number(rows.front().at(0));
    return error;
  });
}

namespace {

// The register's rows that meet `condition` (with `values`), in the order `order_by` says, each with
// the check that replaced it.
DbError rows_where(std::string_view condition, const std::vector<Value>& values, std::string_view order_by,
                   std::vector<RegisterRow>& rows) {
  rows.clear();
  return on_connection([&](Connection& connection) {
    std::vector<std::vector<Value>> found;
    const DbError error =
        query_rows(connection,
                   "SELECT " + std::string(kRowColumns) + " FROM RCH R LEFT JOIN RCH S ON " +
                       std::string(kReplacedByJoin) + " WHERE " + std::string(condition) + " ORDER BY " +
                       std::string(order_by),
                   values, found);
    for (const auto& row : found) rows.push_back(row_from(row));
    return error;
  });
}

// The account's rows that also meet `condition` (its values after the account's), in the order
// `order_by` (of their numbers) says.
DbError account_rows(const BankAccount& account, std::string_view condition, const std::vector<Value>& values,
                     std::string_view order_by, std::vector<RegisterRow>& rows) {
  return rows_where("R.BANCO = ? AND R.CTA_LLAVE2 = ? AND R.CUENTA = ? AND " + std::string(condition),
                    joined(account_values(account), values), order_by, rows);
}

}  // namespace

DbError register_rows(const BankAccount& account, std::optional<std::int64_t> from,
                      std::optional<std::int64_t> to, std::vector<RegisterRow>& rows) {
  return account_rows(account, "R.NUMERO BETWEEN ? AND ?", {from.value_or(INT64_MIN), to.value_or(INT64_MAX)},
                      "R.NUMERO", rows);
}

DbError rows_recorded_between(const BankAccount& account, std::string_view first_day,
                              std::string_view last_day, std::vector<RegisterRow>& rows) {
  // MOMENTO starts with its day, so the days from `first_day` to `last_day` are the times from
  // `first_day` on that sort before `last_day` with its last character one higher: a range of the
  // account's index on MOMENTO, not a scan of all its numbers. Sorted by +NUMERO, an expression, so
  // that SQLite does not walk the numbers' key to spare the sort of the few rows of the period.
  std::string after_last(last_day);
  if (!after_last.empty()) ++after_last.back();
  return account_rows(account, "R.MOMENTO >= ? AND R.MOMENTO < ?",
                      {std::string(first_day), std::move(after_last)}, "+R.NUMERO", rows);
}

DbError unconfirmed_rows(std::vector<RegisterRow>& rows) {
  return rows_where("R.REVISADO = '' AND R.ESTADO IN ('TO', 'IM')", {},
                    "R.BANCO, R.CTA_LLAVE2, R.CUENTA, R.NUMERO", rows);
}

DbError accounts_of_company(std::string_view company, std::vector<BankAccount>& accounts) {
  return accounts_found("SELECT DISTINCT BANCO, CTA_LLAVE2, CTA_BCO FROM MBC WHERE COMPANIA = ?", company,
                        accounts);
}

}  // namespace kmp27::dk71
