/*
 * Gives a record's function number a readable form: its name from a constant table, or the number
 * in hex when the table has no row for it, so that no number is left without text.
 */
#include "wmf_types.h"

#include <array>
#include <cstdio>
#include <utility>

namespace kmp27::wmf {

std::string function_name(std::uint16_t function) {
  // The row count is written out, so a new row needs it raised too. Too small a count does not
  // compile; too large a one compiles and pads the end with rows of number 0 and a null name.
  static constexpr std::array<std::pair<std::uint16_t, const char*>, 36> kNames = {{
      {fn::kEof, "EOF"},
      {fn::kSaveDc, "SAVEDC"},
      {fn::kCreatePalette, "CREATEPALETTE"},
      {fn::kSetBkMode, "SETBKMODE"},
      {fn::kSetMapMode, "SETMAPMODE"},
      {fn::kSetRop2, "SETROP2"},
      {fn::kSetPolyFillMode, "SETPOLYFILLMODE"},
      {fn::kSetStretchBltMode, "SETSTRETCHBLTMODE"},
      {fn::kRestoreDc, "RESTOREDC"},
      {fn::kSelectObject, "SELECTOBJECT"},
      {fn::kSetTextAlign, "SETTEXTALIGN"},
      {fn::kDibCreatePatternBrush, "DIBCREATEPATTERNBRUSH"},
      {fn::kDeleteObject, "DELETEOBJECT"},
      {fn::kCreatePatternBrush, "CREATEPATTERNBRUSH"},
      {fn::kSetBkColor, "SETBKCOLOR"},
      {fn::kSetTextColor, "SETTEXTCOLOR"},
      {fn::kSetWindowOrg, "SETWINDOWORG"},
      {fn::kSetWindowExt, "SETWINDOWEXT"},
      {fn::kSetViewportOrg, "SETVIEWPORTORG"},
      {fn::kSetViewportExt, "SETVIEWPORTEXT"},
      {fn::kLineTo, "LINETO"},
      {fn::kMoveTo, "MOVETO"},
      {fn::kCreatePenIndirect, "CREATEPENINDIRECT"},
      {fn::kCreateFontIndirect, "CREATEFONTINDIRECT"},
      {fn::kCreateBrushIndirect, "CREATEBRUSHINDIRECT"},
      {fn::kPolygon, "POLYGON"},
      {fn::kPolyline, "POLYLINE"},
      {fn::kIntersectClipRect, "INTERSECTCLIPRECT"},
      {fn::kRectangle, "RECTANGLE"},
      {fn::kTextOut, "TEXTOUT"},
      {fn::kPolyPolygon, "POLYPOLYGON"},
      {fn::kEscape, "ESCAPE"},
      {fn::kCreateRegion, "CREATEREGION"},
      {fn::kExtTextOut, "EXTTEXTOUT"},
      {fn::kDibStretchBlt, "DIBSTRETCHBLT"},
      {fn::kStretchDib, "STRETCHDIB"},
  }};
  for (const auto& [number, name] : kNames)
    if (number == function) return name;
  // "0x", four digits and the closing zero take 7 of the 8 bytes, and 16 bits never need a fifth
  // digit: 0x35 comes out as "0x0035".
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", function);
  return hex;
}

}  // namespace kmp27::wmf
