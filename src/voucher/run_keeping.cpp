/*
 * Decides whether the run may continue and records its end in state.run_stopped. Once that is set,
 * both checks answer false without asking the register again, and stop_run() says nothing more.
 */
#include "voucher/run_keeping.h"

#include <string>

#include "check_register/run_presence.h"
#include "frontend/delivery.h"
#include "text/cp1252.h"

namespace kmp27::voucher {

void stop_run(Preparation& state, const std::string& why, std::size_t left) {
  if (state.run_stopped) return;
  state.run_stopped = true;
  std::string text = "CORRIDA DETENIDA, NO SE ENTREGA NINGUNA PÁGINA: " + why;
  // Stopping before the fourth of ten movements gives 7, the fourth included.
  if (left > 0) text += " (" + std::to_string(left) + " movimientos sin preparar)";
  frontend::report_undelivered(text::cp1252_from_utf8(text));
}

bool run_goes_on(Preparation& state, std::size_t left, std::string_view failed) {
  if (state.run_stopped) return false;
  std::string why;
  bool renewed = false;
  if (!dk71::keep_run_alive(why, renewed)) {
    stop_run(state, why, left);
    return false;
  }
  // A renewed connection is told only when a movement failed just before it; `failed` is appended
  // unconverted.
  if (renewed && !failed.empty())
    frontend::report_undelivered(
        text::cp1252_from_utf8("SE RESTABLECIÓ LA CONEXIÓN CON EL SERVIDOR: EL MOVIMIENTO ") +
        std::string(failed) + " QUEDA SIN IMPRIMIR");
  return true;
}

bool presence_kept(const Preparation& state, std::string& why) {
  return !state.run_stopped && dk71::keep_run_presence(why);
}

}  // namespace kmp27::voucher
