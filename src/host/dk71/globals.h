// The suite's globals: GLO: and WQN: once per process, GlobalRequest/GlobalResponse per thread,
// and the selection queue GLO:QGCIG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/text_field.h"

namespace kmp27::dk71 {

struct Globals {
  text::CString<21> CIAUSR;
  std::int32_t FECHA = 0;  // day number
  std::int32_t HORA = 0;   // clock value
  text::CString<41> PREFIJOCNS;
  text::Text STRING99;
  std::int32_t TREG = 0;
  text::CString<31> USUARIO;
};

// Output settings, filled by the output-device dialog.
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

Globals& GLO();
OutputSettings& WQN();
std::uint8_t& GlobalRequest();   // this thread's
std::uint8_t& GlobalResponse();  // this thread's

// GLO:QGCIG: one entry per movement to print; the entry's first field is the movement key.
struct SelectionEntry {
  text::Text key;
};

struct SelectionQueue {
  std::vector<SelectionEntry> entries;
  SelectionEntry buffer;  // the entry last read

  std::size_t records() const { return entries.size(); }
  // Reads the entry at a position counted from 1 into the buffer; false when there is none.
  bool get(std::size_t position) {
    if (position < 1 || position > entries.size()) return false;
    buffer = entries[position - 1];
    return true;
  }
};

SelectionQueue& QGCIG();

}  // namespace kmp27::dk71
