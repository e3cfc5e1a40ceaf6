// The output-device choice given on the command line: what the console device dialog leaves in the
// output settings, and what the Qt dialog starts from. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/output_settings.h"

namespace kmp27::frontend {

struct FontChoice {
  std::string face{};
  std::int32_t size = 0;     // points
  std::int32_t color = 0;    // RGB as 0xBBGGRR
  std::int32_t style = 400;  // weight, plus 4096 italic, 8192 underline, 16384 strikeout
};

struct DeviceOptions {
  std::string destination{};  // "Disco", "Archivo", "MetaFile", anything else: the printer
  std::string printer{};      // the device for "Disco"
  std::string output = "cheques";
  std::int16_t copies = 1;
  bool landscape = false;
  std::optional<FontChoice> font{};  // replaces the report's fonts when given
};

// Every device setting of `settings` from `options`; a setting without a font clears the font.
void apply(const DeviceOptions& options, frontend::OutputSettings& settings);

}  // namespace kmp27::frontend
