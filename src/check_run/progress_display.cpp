/*
 * Keeps two measures of a run: the share of the selection prepared, left in GLO:TREG, and a bar
 * that counts steps against a fixed total. Each prepared movement updates both, so progress_start
 * has to set the total and clear the counters first.
 */
#include "check_run/progress_display.h"

#include <cstdint>
#include <string>

#include "dk71/globals.h"
#include "frontend/front_end.h"
#include "picture/picture.h"

namespace kmp27::check_run {

void progress_start(RunState& state) {
  state.progress.total = 500;
  state.progress.done = 0;
  state.progress.percent = 0;
  frontend::progress_open();
  state.progress.thermometer = 0;
  frontend::progress_set_text(kPercentText, "0% Proceso");
  frontend::progress_set_caption("Generando   Reporte");
  frontend::progress_set_text(kUserString, "");
  frontend::progress_started();
}

void progress_step(RunState& state) {
  ProgressValues& p = state.progress;
  ++p.done;
  // Once the bar is full, further steps are still counted but change nothing on the window.
  if (p.percent >= 100) return;
  // Whole part of Done x 100 / Total, exactly; a total of 0 counts as nothing done.
  const std::int64_t percent = p.total > 0 ? std::int64_t{p.done} * 100 / p.total : 0;
  p.percent = static_cast<std::int32_t>(percent > 100 ? 100 : percent);
  // Steps 1 to 4 of 500 give 0, which the bar already shows, so nothing is redrawn until step 5
  // gives 1.
  if (p.percent == p.thermometer) return;
  p.thermometer = static_cast<std::uint8_t>(p.percent);
  frontend::progress_set_text(kPercentText, picture::format_picture("N3", p.percent) + "% Procesado");
  frontend::progress_redraw();
}

void progress_prepared(RunState& state, std::int32_t prepared) {
  // With 3 of 8 prepared this gives 37, the fraction dropped; an empty selection gives 0 instead
  // of dividing by zero.
  dk71::GLO().TREG = state.progress_divisor != 0
                         ? static_cast<std::int32_t>(std::int64_t{prepared} * 100 / state.progress_divisor)
                         : 0;
  frontend::progress_set_text(kUserString, "Generando Cheques " + std::to_string(dk71::GLO().TREG));
  frontend::progress_count(prepared, state.progress_divisor);
  progress_step(state);
  frontend::progress_redraw();
}

}  // namespace kmp27::check_run
