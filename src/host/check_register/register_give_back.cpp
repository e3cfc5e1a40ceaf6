// A run's checks whose pages reached no paper, given back: no form was used, so each number is free
// again where nothing later was taken on its account, and is otherwise kept as unused, with why.
#include <algorithm>
#include <map>
#include <set>

#include "check_register/register_statements.h"
#include "dk71/user_rights.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

struct Held {
  std::int64_t number = 0;
  std::string movement;
  bool carried = false;  // it came with the movement, not from the counter
};

std::string stored(const Value& value) {
  return std::string(text::trim_right(value_text(value)));
}

// Of `numbers`, those the run still holds taken and unreviewed, with their rows locked: another run
// may have settled one, taking this run for ended.
DbError still_held(Connection& connection, std::string_view run, const BankAccount& account,
                   const std::vector<std::int64_t>& numbers, std::vector<Held>& held) {
  for (const std::int64_t number : numbers) {
    std::vector<std::vector<Value>> rows;
    const DbError error = query_rows(connection,
                                     "SELECT CNSMBC, HEREDADO FROM RCH WHERE " + std::string(kCheckKey) +
                                         " AND ESTADO = 'TO' AND REVISADO = '' AND CORRIDA = ?" +
                                         std::string(connection.row_lock()),
                                     joined(check_values({account, number}), {std::string(run)}), rows);
    if (!error.ok()) return error;
    if (!rows.empty())
      held.push_back({number, stored(rows.front().at(0)), stored(rows.front().at(1)) == "1"});
  }
  return {};
}

// The number the counter may return to: the lowest of the run's counter numbers from which on every
// number up to the counter is one this run gives back, so nothing later was taken. Nothing when the
// last number handed out is not one of them.
DbError counter_return(Connection& connection, const BankAccount& account, std::optional<std::int64_t> next,
                       const std::vector<Held>& held, std::optional<std::int64_t>& first) {
  first.reset();
  std::set<std::int64_t> ours;
  std::optional<std::int64_t> lowest;
  for (const Held& check : held) {
    ours.insert(check.number);
    if (!check.carried && (!lowest || check.number < *lowest)) lowest = check.number;
  }
  if (!lowest || !next || *next <= *lowest) return {};
  std::vector<std::vector<Value>> rows;
  const DbError error =
      query_rows(connection,
                 "SELECT NUMERO FROM RCH WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ? AND "
                 "NUMERO >= ? AND NUMERO < ?" +
                     std::string(connection.row_lock()),
                 joined(account_values(account), {*lowest, *next}), rows);
  if (!error.ok()) return error;
  std::set<std::int64_t> in_register;
  for (const std::vector<Value>& row : rows) in_register.insert(value_integer(row.at(0)).value_or(0));
  for (std::int64_t number = *next - 1;
       number >= *lowest && ours.contains(number) && in_register.contains(number); --number)
    if (std::ranges::any_of(held,
                            [&](const Held& check) { return check.number == number && !check.carried; }))
      first = number;
  return {};
}

DbError give_back_account(Connection& connection, std::string_view run, const BankAccount& account,
                          const std::vector<std::int64_t>& numbers, std::string_view user,
                          std::string_view now, std::string_view reason, std::vector<CheckRef>& returned,
                          std::vector<CheckRef>& unused) {
  // The counter first, as a run taking a number locks it, then the rows.
  std::vector<std::vector<Value>> rows;
  DbError error = query_rows(connection,
                             "SELECT CONSECUTIVO FROM BCT WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?" +
                                 std::string(connection.row_lock()),
                             account_values(account), rows);
  if (!error.ok()) return error;
  const std::optional<std::int64_t> next = rows.empty() ? std::nullopt : whole_number(rows.front().at(0));
  std::vector<Held> held;
  std::optional<std::int64_t> first;
  if (error = still_held(connection, run, account, numbers, held); !error.ok()) return error;
  if (error = counter_return(connection, account, next, held, first); !error.ok()) return error;
  for (const Held& check : held) {
    const CheckRef ref{account, check.number};
    if (check.carried || (first && check.number >= *first)) {
      error = execute(connection, "DELETE FROM RCH WHERE " + std::string(kCheckKey), check_values(ref));
      returned.push_back(ref);
    } else {
      // No form was used, so it replaces nothing: the movement's next check takes over the link.
      error = execute(connection,
                      "UPDATE RCH SET ESTADO = 'SU', USUARIO = ?, AUTENTICADO = ?, MOMENTO = ?, MOTIVO = ?, "
                      "REEMPLAZA = 0, "
                      "REVISADO = '1' WHERE " +
                          std::string(kCheckKey),
                      joined({std::string(user), authenticated_user(), std::string(now), std::string(reason)},
                             check_values(ref)));
      unused.push_back(ref);
    }
    if (error.ok()) error = back_to_pending(connection, check.movement, check.number, check.carried);
    if (!error.ok()) return error;
  }
  if (first)
    error = execute(connection,
                    "UPDATE BCT SET CONSECUTIVO = ? WHERE BANCO = ? AND CTA_LLAVE2 = ? AND CUENTA = ?",
                    joined({*first}, account_values(account)));
  return error;
}

}  // namespace

DbError give_back_checks(std::string_view run, std::span<const CheckRef> checks, std::string_view user,
                         std::string_view reason, std::vector<CheckRef>& returned,
                         std::vector<CheckRef>& unused) {
  returned.clear();
  unused.clear();
  if (checks.empty()) return {};
  std::map<BankAccount, std::vector<std::int64_t>> by_account;
  for (const CheckRef& check : checks) by_account[check.account].push_back(check.number);
  for (auto& [account, numbers] : by_account) std::ranges::sort(numbers);
  const std::string now = register_time();
  const DbError status = on_connection([&](Connection& connection) {
    return in_write_transaction(connection, [&] {
      DbError error;
      for (auto account = by_account.begin(); error.ok() && account != by_account.end(); ++account)
        error = give_back_account(connection, run, account->first, account->second, user, now, reason,
                                  returned, unused);
      return error;
    });
  });
  if (!status.ok()) {
    returned.clear();
    unused.clear();
  }
  return status;
}

}  // namespace kmp27::dk71
