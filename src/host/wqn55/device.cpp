/*
 * Runs the output-device dialog on the shared settings and journals the settings it leaves,
 * whether the user accepted or cancelled.
 */
#include "dk71/globals.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "wqn55/refusal.h"
#include "wqn55/wqn55.h"

namespace kmp27::wqn55 {

void O_GETDEV() {
  dk71::OutputSettings& wqn = dk71::WQN();
  const bool chosen = frontend::device_dialog(wqn);
  if (!chosen) {
    // Done before the event is built, so a cancel is both visible to the caller and explained by a
    // refusal.
    wqn.PROCESO.clear();
    set_refusal("se canceló el diálogo del dispositivo de salida");
  }
  journal::Object font;
  font.text("face", wqn.TYPEFACE.view())
      .number("size", wqn.FONTSIZE)
      .number("color", wqn.FONTCOLOR)
      .number("style", wqn.FONTSTYLE);
  journal::Object event;
  event.boolean("cancelled", !chosen)
      .text("destination", wqn.DESTINO.view())
      .text("printer", wqn.GENPRINT.view())
      .text("file", wqn.TMPFILE.view())
      .number("copies", wqn.NCOPIAS)
      .boolean("landscape", wqn.LANDSCAPE != 0);
  // The font fields are journaled only when SLCFONT is set; otherwise the event holds an explicit
  // null.
  if (wqn.SLCFONT != 0)
    event.object("font", font);
  else
    event.null("font");
  journal::write("device", event);
}

}  // namespace kmp27::wqn55
