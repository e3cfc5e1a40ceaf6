/*
 * Overwrites the device fields of the output settings with the command line's choice, turning its
 * flags into 0 or 1.
 */
#include "frontend/device_options.h"
#include "frontend/output_settings.h"

namespace kmp27::frontend {

void apply(const DeviceOptions& options, frontend::OutputSettings& settings) {
  settings.DESTINO = options.destination;
  settings.GENPRINT = options.printer;
  settings.TMPFILE = options.output;
  settings.NCOPIAS = options.copies;
  settings.LANDSCAPE = options.landscape ? 1 : 0;
  settings.SLCFONT = options.font ? 1 : 0;
  // Without a font the fields get empty and zero values, not FontChoice's default style of 400.
  const FontChoice font = options.font.value_or(FontChoice{.face = {}, .size = 0, .color = 0, .style = 0});
  settings.TYPEFACE = font.face;
  settings.FONTSIZE = font.size;
  settings.FONTCOLOR = font.color;
  settings.FONTSTYLE = font.style;
}

}  // namespace kmp27::frontend
