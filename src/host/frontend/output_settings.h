// WQN:, the suite's output settings: who runs which process, and the output device the dialog
// filled. One per process, like the suite's other globals.
#pragma once

#include <cstdint>

#include "text/text_field.h"

namespace kmp27::frontend {

// Filled by the output-device dialog.
struct OutputSettings {
  text::String<25> PROCESO;
  text::String<12> APLICACION;
  text::Text USUARIO;
  text::String<9> DESTINO;
  text::CString<31> GENPRINT;
  text::String<30> SAVPRINTER;
  text::String<60> TMPFILE;
  std::int16_t NCOPIAS = 0;
  std::uint8_t SLCFONT = 0;
  text::String<20> TYPEFACE;
  std::int32_t FONTSIZE = 0;
  std::int32_t FONTCOLOR = 0;
  std::int32_t FONTSTYLE = 0;
  std::uint8_t LANDSCAPE = 0;
};

OutputSettings& WQN();

}  // namespace kmp27::frontend
