// The file fontconfig gives for a layout face under the project's font file (the fc-match
// program, not the project's code), and its Windows text cell read from the file's own bytes: what
// the tests hold the engine's and the player's baselines to.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/tools.h"

namespace kmp27::testing {

// Shares of the em: usWinAscent and usWinDescent over unitsPerEm.
struct WindowsCell {
  double ascent = 0;
  double descent = 0;
};

// What fontconfig names for `face` at `weight` (400 regular, 700 bold), `format` as fc-match
// takes it; empty when fc-match is missing or finds nothing. Needs the project's fonts in use
// (start_offscreen_qt), which the child process inherits.
inline std::string face_property(const std::string& face, int weight, const std::string& format) {
  const std::optional<std::string> value =
      tool_output({"fc-match", "-f", format, face + ":weight=" + std::to_string(weight >= 600 ? 200 : 80)});
  return value.value_or("");
}

inline std::string face_file(const std::string& face, int weight) {
  return face_property(face, weight, "%{file}");
}

inline std::optional<WindowsCell> windows_cell(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto u16 = [&](std::size_t at) {
    return at + 2 <= bytes.size() ? unsigned(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]) : 0u;
  };
  const auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) << 16 | u16(at + 2); };
  std::size_t head = 0, os2 = 0;
  for (unsigned i = 0, tables = u16(4); i < tables; ++i) {
    const std::size_t entry = 12 + 16 * std::size_t(i);
    const std::string tag = bytes.substr(entry, 4);
    if (tag == "head") head = u32(entry + 8);
    if (tag == "OS/2") os2 = u32(entry + 8);
  }
  const unsigned units_per_em = head ? u16(head + 18) : 0;
  if (units_per_em == 0 || os2 == 0) return std::nullopt;
  return WindowsCell{double(u16(os2 + 74)) / units_per_em, double(u16(os2 + 76)) / units_per_em};
}

}  // namespace kmp27::testing
