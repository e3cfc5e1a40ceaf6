// The suite's globals: GLO: once per process, GlobalResponse per thread, and the selection queue
// GLO:QGCIG. WQN:, the output settings, are the front end's (frontend/output_settings.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include "text/text_field.h"
#include "text/text_list.h"

namespace kmp27::dk71 {

struct Globals {
  text::CString<21> CIAUSR;
  std::int32_t FECHA = 0;  // day number
  std::int32_t HORA = 0;   // clock value
  text::CString<41> PREFIJOCNS;
  text::Text STRING99;  // "1" when the run reprints its checks (a second printing), else blank
  std::int32_t TREG = 0;
  text::CString<31> USUARIO;
};

Globals& GLO();
std::uint8_t& GlobalResponse();  // this thread's: 1 when the last run went through its selection, else 2

// GLO:QGCIG: one entry per movement to print; the entry's first field is the movement key.
struct SelectionEntry {
  text::Text key;
};

// The entries are their keys, kept in one list: a selection of any length holds no string per entry.
struct SelectionQueue {
  text::TextList keys;
  SelectionEntry buffer;  // the entry last read

  std::size_t records() const { return keys.size(); }
  // Reads the entry at a position counted from 1 into the buffer; false when there is none.
  bool get(std::size_t position) {
    if (position < 1 || position > keys.size()) return false;
    buffer.key = keys[position - 1];
    return true;
  }
};

SelectionQueue& QGCIG();

}  // namespace kmp27::dk71
