/*
 * Works out, before a batch is printed, which check numbers each account would use. batch_forms
 * counts the payments per account, then adds the account's counter and the numbers its register
 * holds. last_number and first_number_refusal work on that result without the database, so they
 * see the register as it was when read.
 */
#include "desk/batch_forms.h"

#include <algorithm>
#include <map>

#include "check_register/check_taking.h"
#include "check_register/register_statements.h"
#include "text/text_field.h"

namespace kmp27::desk {
namespace {

// Accounts become map keys, so padding is cut: "110 " and "110" count as one account.
std::string stored(const dk71::Value& value) {
  return std::string(text::trim_right(dk71::value_text(value)));
}

bool held(const AccountForms& forms, std::int64_t number) {
  return std::ranges::binary_search(forms.held, number);
}

}  // namespace

dk71::DbError batch_forms(std::span<const std::string> keys, std::string_view company,
                          const std::function<bool(std::string_view kind)>& pays_by_check,
                          std::vector<AccountForms>& accounts) {
  accounts.clear();
  if (keys.empty() || !pays_by_check) return {};
  std::string marks;
  std::vector<dk71::Value> params;
  for (const std::string& key : keys) {
    marks += marks.empty() ? "?" : ", ?";
    params.emplace_back(key);
  }
  // The company goes last, as its placeholder follows those of the keys: three keys make "?, ?, ?"
  // and four parameters.
  params.emplace_back(std::string(company));
  const std::string sql =
      "SELECT M.BANCO, M.CTA_LLAVE2, M.CTA_BCO, F.TIPO FROM MBC M JOIN PRO P ON P.CODIGO = M.TERCERO "
      "JOIN FPF F ON F.CODIGO = M.FORMA_PAGO WHERE M.CNSMBC IN (" +
      marks + ") AND M.COMPANIA = ? AND M.ESTADO <> '1' AND M.N_CHEQUE = ''";
  std::map<dk71::BankAccount, std::size_t> counts;
  dk71::DbError error = dk71::on_connection([&](dk71::Connection& connection) {
    std::vector<std::vector<dk71::Value>> rows;
    const dk71::DbError read = dk71::query_rows(connection, sql, params, rows);
    for (const auto& row : rows)
      if (pays_by_check(dk71::value_text(row.at(3))))
        ++counts[{stored(row.at(0)), stored(row.at(1)), stored(row.at(2))}];
    return read;
  });
  for (const auto& [account, forms] : counts) {
    if (!error.ok()) break;
    std::optional<std::int64_t> next;
    // An account without a counter is left out; after an error, continue leads to the break above
    // or ends the loop, and the error is returned either way.
    if (error = dk71::next_check_number(account, next); !error.ok() || !next) continue;
    AccountForms found{.account = account, .next = *next, .forms = forms};
    std::vector<dk71::RegisterRow> rows;
    if (error = dk71::register_rows(account, *next, std::nullopt, rows); !error.ok()) break;
    for (const dk71::RegisterRow& row : rows) found.held.push_back(row.check.number);
    // held() uses a binary search, which needs this order.
    std::ranges::sort(found.held);
    accounts.push_back(std::move(found));
  }
  return error;
}

// With first 100, number 101 held and 3 forms, the forms take 100, 102 and 103, and 103 is
// returned; with no forms it returns first.
std::int64_t last_number(const AccountForms& forms, std::int64_t first) {
  std::int64_t number = first;
  for (std::size_t left = forms.forms; left > 0; ++number)
    if (!held(forms, number) && --left == 0) break;
  return number;
}

std::string first_number_refusal(const AccountForms& forms, std::int64_t first) {
  // Tested first, so that the difference taken below is not negative. With next 500 and 502 held,
  // 499 and 502 are refused and 500 passes.
  if (first < forms.next)
    return "El primer número no puede ser menor que el siguiente de la cuenta, " +
           std::to_string(forms.next) + ".";
  if (held(forms, first)) return "El registro ya tiene el número " + std::to_string(first) + ".";
  if (first - forms.next > dk71::kLargestSkip)
    return "El primer número salta más de " + std::to_string(dk71::kLargestSkip) +
           " números desde el siguiente de la cuenta, " + std::to_string(forms.next) + ".";
  return {};
}

}  // namespace kmp27::desk
