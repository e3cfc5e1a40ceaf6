#include "voucher/database_errors.h"

#include <string>

#include "frontend/front_end.h"

namespace kmp27::voucher {
namespace {

void report_read_error(dk71::Table table) {
  const dk71::ErrorState& e = dk71::error_state();
  if (e.error_code == 0 || e.error_code == dk71::kRecordNotFound) return;
  frontend::stop_message("ERROR AL LEER " + std::string(dk71::table_name(table)) + " " + error_tail());
}

}  // namespace

std::string error_tail() {
  const dk71::ErrorState& e = dk71::error_state();
  return e.error_text + "  " + std::to_string(e.error_code);
}

int try_fetch(dk71::Table table, dk71::Key key) {
  const int result = dk71::try_fetch(table, key);
  if (result != 0) report_read_error(table);
  return result;
}

bool get_by_key(dk71::Table table, dk71::Key key) {
  dk71::get(table, key);
  if (dk71::error_state().error_text.empty()) return true;
  report_read_error(table);
  return false;
}

void send_update(dk71::Table table, std::string_view statement, std::size_t capacity,
                 std::string_view stop_prefix) {
  dk71::send_sql(table, statement, capacity);
  if (!dk71::error_state().error_text.empty())
    frontend::stop_message(std::string(stop_prefix) + error_tail());
}

}  // namespace kmp27::voucher
