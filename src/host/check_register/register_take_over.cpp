// Movements printed before the register existed: their checks enter it as printed, since nothing
// tells otherwise, and as taken over, so that they are known for what they are. A movement not
// printed yet is left out: its number was never on paper, and its first printing takes it into
// the register as any other, taken until its page is delivered.
#include <algorithm>
#include <map>

#include "check_register/check_taking.h"
#include "check_register/register_statements.h"
#include "dk71/error_state.h"
#include "dk71/thread_connection.h"
#include "text/text_field.h"

namespace kmp27::dk71 {
namespace {

std::string stored(const Value& value) {
  return std::string(text::trim_right(value_text(value)));
}

bool digits_only(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

DbError take_over(Connection& connection, std::size_t& entered, std::size_t& left_out) {
  std::vector<std::vector<Value>> rows;
  DbError error =
      query_rows(connection, "SELECT BANCO, CTA_LLAVE2, CUENTA, NUMERO, CNSMBC FROM RCH", {}, rows);
  if (!error.ok()) return error;
  std::map<CheckRef, std::string> held;
  for (const auto& row : rows)
    held[{{stored(row.at(0)), stored(row.at(1)), stored(row.at(2))}, value_integer(row.at(3)).value_or(0)}] =
        stored(row.at(4));

  error =
      query_rows(connection,
                 "SELECT M.CNSMBC, M.BANCO, M.CTA_LLAVE2, M.CTA_BCO, M.N_CHEQUE, M.VALOR, M.FECHA, "
                 "M.OTRO_BENEF, M.BENEFICIARIO, P.NOMBRE FROM MBC M LEFT JOIN PRO P ON P.CODIGO = M.TERCERO "
                 "WHERE M.N_CHEQUE <> '' AND M.ESTADO = '1' ORDER BY M.CNSMBC",
                 {}, rows);
  if (!error.ok()) return error;
  const std::string now = register_time();
  for (const auto& row : rows) {
    const std::string movement = stored(row.at(0)), number = stored(row.at(4));
    const std::optional<std::int64_t> value =
        digits_only(number) ? whole_number(Value{number}) : std::nullopt;
    if (!value || *value < 1 || counter_at_limit(*value)) {
      ++left_out;
      continue;
    }
    const CheckRef check{{stored(row.at(1)), stored(row.at(2)), stored(row.at(3))}, *value};
    if (const auto holder = held.find(check); holder != held.end()) {
      if (holder->second != movement) ++left_out;
      continue;
    }
    const std::string payee = stored(row.at(7)) == "1" ? stored(row.at(8)) : stored(row.at(9));
    error =
        execute(connection,
                "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, VALOR, BENEFICIARIO, "
                "FECHA, MOMENTO, MOTIVO, REVISADO, HEREDADO) VALUES (?, ?, ?, ?, 'IM', ?, ?, ?, ?, ?, "
                "'numerado antes del registro', '1', '1')",
                joined(check_values(check), {movement, row.at(5), payee, row.at(6), now}));
    if (!error.ok()) return error;
    held[check] = movement;
    ++entered;
  }
  return {};
}

}  // namespace

DbError take_over_numbered_movements(const std::string& url, std::size_t& entered, std::size_t& left_out) {
  entered = left_out = 0;
  DbError error;
  const auto connection = connect(url, connect_options(), error);
  if (connection)
    error = in_write_transaction(*connection, [&] {
      entered = left_out = 0;
      return take_over(*connection, entered, left_out);
    });
  if (!error.ok()) entered = left_out = 0;
  return shown_failure(error);
}

}  // namespace kmp27::dk71
