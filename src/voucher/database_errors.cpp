/*
 * Routes each database failure of the preparation through fail(), which alone decides between
 * telling the user now and holding the failure. The wrappers for reading and updating turn the
 * database's error state into a stop text and a plain result, so callers need only test whether to
 * go on. The switch is state.movement_writes_open, set by the first printing around its
 * transaction.
 */
#include "voucher/database_errors.h"

#include <string>
#include <utility>

#include "frontend/delivery.h"
#include "frontend/front_end.h"

namespace kmp27::voucher {
namespace {

void report_read_error(Preparation& state, dk71::Table table) {
  const dk71::ErrorState& e = dk71::error_state();
  // A missing row is an ordinary answer, left for the caller to handle.
  if (e.error_code == 0 || e.error_code == dk71::kRecordNotFound) return;
  stop(state, "ERROR AL LEER " + std::string(dk71::table_name(table)) + " " + error_tail());
}

}  // namespace

bool fail(Preparation& state, MovementFailure failure) {
  if (!state.movement_writes_open) {
    tell(failure);
    return true;
  }
  if (!state.movement_failure) state.movement_failure = std::move(failure);
  return false;
}

void tell(const MovementFailure& failure) {
  switch (failure.kind) {
    case MovementFailure::Kind::stop:
      frontend::stop_message(failure.text);
      return;
    case MovementFailure::Kind::message:
      frontend::message_box(failure.text, failure.caption);
      return;
    case MovementFailure::Kind::undelivered:
      frontend::report_undelivered(failure.text);
      return;
  }
}

bool stop(Preparation& state, std::string text) {
  return fail(state, {MovementFailure::Kind::stop, std::move(text)});
}

// The answer of fail() is dropped on purpose: even when the user has been told and goes on, this
// movement cannot.
bool refuse_value(Preparation& state, std::string_view field) {
  fail(state, {MovementFailure::Kind::message,
               "DATO NO VALIDO EN MOVIMIENTO " + std::string(dk71::MBC().CNSMBC.trimmed()) + ": " +
                   std::string(field),
               "Imprimir"});
  return false;
}

// Reads the error state at the moment of the call, so build the text before another database call
// can replace it.
std::string error_tail() {
  const dk71::ErrorState& e = dk71::error_state();
  return e.error_text + "  " + std::to_string(e.error_code);
}

int try_fetch(Preparation& state, dk71::Table table, dk71::Key key) {
  const int result = dk71::try_fetch(table, key);
  if (result != 0) report_read_error(state, table);
  return result;
}

bool get_by_key(Preparation& state, dk71::Table table, dk71::Key key) {
  dk71::get(table, key);
  // Success is judged by the error text here, not by a result code as in try_fetch.
  if (dk71::error_state().error_text.empty()) return true;
  report_read_error(state, table);
  return false;
}

bool send_update(Preparation& state, dk71::Table table, std::string_view statement, std::size_t capacity,
                 std::string_view stop_prefix) {
  dk71::send_sql(table, statement, capacity);
  // An update that matches no row passes as success; a caller that needs a row changed must ask
  // rows_changed itself, as update_status does.
  if (dk71::error_state().error_text.empty()) return true;
  return stop(state, std::string(stop_prefix) + error_tail());
}

}  // namespace kmp27::voucher
