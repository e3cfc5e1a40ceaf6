/*
 * Takes the cell's two figures from the font's raw tables and scales them to pixels; a short or
 * missing table, or zero units per em, falls back on QRawFont's own ascent and descent.
 */
#include "fonts/text_cell.h"

#include <QByteArray>

namespace kmp27::fonts {
namespace {

constexpr int kUnitsPerEmAt = 18;  // in the head table
constexpr int kWinAscentAt = 74;   // in the OS/2 table, usWinDescent right after it
constexpr int kOs2Version0Size = 78;

unsigned big_endian_16(const QByteArray& table, int at) {
  return (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]);
}

}  // namespace

TextCell text_cell(const QRawFont& font) {
  const QByteArray os2 = font.fontTable("OS/2");
  const QByteArray head = font.fontTable("head");
  if (os2.size() < kOs2Version0Size || head.size() < kUnitsPerEmAt + 2)
    return {font.ascent(), font.descent()};
  const unsigned units_per_em = big_endian_16(head, kUnitsPerEmAt);
  if (units_per_em == 0) return {font.ascent(), font.descent()};
  // At 16 pixels and 2048 units per em, a stored ascent of 1854 becomes about 14.5 pixels.
  const double scale = font.pixelSize() / units_per_em;
  return {big_endian_16(os2, kWinAscentAt) * scale, big_endian_16(os2, kWinAscentAt + 2) * scale};
}

}  // namespace kmp27::fonts
