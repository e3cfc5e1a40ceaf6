/*
 * Builds the INSERT statements and the rows bound to them. Placeholders are matched by position,
 * so the column lists and the values from movement_row() and lines_of() must keep the same order:
 * a column added to a list needs its value at the same place in the row.
 */
#include "demo_rows.h"

#include <cstdint>
#include <iterator>

namespace kmp27::app::demo {
namespace {

using dk71::Value;

const std::vector<std::string> kMovementColumns = {
    "CNSMBC",     "BANCO",     "CTA_LLAVE2", "CTA_BCO",      "N_CHEQUE",      "TERCERO",
    "FECHA",      "VALOR",     "OTRO_BENEF", "BENEFICIARIO", "OBSERVACIONES", "N_CBTE",
    "FORMA_PAGO", "CBTE_TIPO", "CBTE_NUM",   "COMPANIA",     "ESTADO"};
const std::vector<std::string> kLineColumns = {"CNSMBC", "ITEM", "DOCUMENTO", "CUENTA",
                                               "VALOR",  "TIPO", "CCOSTO"};

// An empty names or marks means the first column, which takes no separator: columns A and B of
// table T give INSERT INTO T (A, B) VALUES (?, ?).
std::string insert_sql(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string marks;
  for (const std::string& c : columns) {
    names += (names.empty() ? "" : ", ") + c;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
}

Value date_value(const std::string& date) {
  return date.empty() ? Value{} : Value{date};
}

}  // namespace

std::string insert_movement_sql() {
  return insert_sql("MBC", kMovementColumns);
}

std::string insert_line_sql() {
  return insert_sql("MBCD", kLineColumns);
}

std::vector<Value> movement_row(const std::string& key, const Account& account,
                                const std::string& check_number, const std::string& third_party,
                                const std::string& date, double value, const std::string& other_payee_flag,
                                const std::string& other_payee, const std::string& observations,
                                const std::string& voucher_number, const std::string& payment_form) {
  // CBTE_NUM is the last four characters of the key, so CE-0012 gives 0012. With a shorter key the
  // subtraction wraps and substr() throws.
  return {key,
          account.bank,
          account.key2,
          account.number,
          check_number,
          third_party,
          date_value(date),
          value,
          other_payee_flag,
          other_payee,
          observations,
          voucher_number,
          payment_form,
          std::string("CE"),
          key.substr(key.size() - 4),
          std::string(kCompany),
          std::string()};
}

std::vector<std::vector<Value>> lines_of(const std::string& key, int count, double value,
                                         std::size_t first_account) {
  std::vector<std::vector<Value>> lines;
  // The last line is kept for the credit: 1250000 over 3 lines gives two debits of 625000 and a
  // credit of 1250000. A single line is one debit of the whole value, and a count of 0 gives no
  // lines.
  const double share = count > 1 ? value / (count - 1) : value;
  for (int item = 1; item <= count; ++item) {
    const bool bank_line = item == count && count > 1;
    // The slot past the chart's end stands for the account outside it. With 14 chart accounts and
    // first_account 0, item 1 takes kChart[1], a debit at item 14 takes 99999999 and item 15
    // starts again at kChart[0].
    const std::size_t n = (first_account + static_cast<std::size_t>(item)) % (std::size(kChart) + 1);
    const std::string account = bank_line                ? kBankLedger
                                : n == std::size(kChart) ? kUnchartedAccount
                                                         : kChart[n].code;
    const char* cost_centres[] = {"ADM-01", "VTA-02", "", "PRODUCCIÓN-PLANTA-1"};
    lines.push_back({key, std::int64_t{item}, std::string(), account, bank_line ? value : share,
                     std::string(bank_line ? "CR" : "DB"), std::string(cost_centres[item % 4])});
  }
  return lines;
}

}  // namespace kmp27::app::demo
