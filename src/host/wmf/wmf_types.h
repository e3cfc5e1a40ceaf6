// Values shared by the metafile writer, reader and the tests' dump: record function numbers, the
// object styles the pages use, colours and the plain pixel image bitmaps travel as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kmp27::wmf {

// Layout units: 1000 per inch, so page images map 1:1 onto the layout's positions.
constexpr int kUnitsPerInch = 1000;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kPortraitWidth = 8500;
constexpr int kPortraitHeight = 11000;

// A COLORREF: 0x00BBGGRR, the encoding the device options use for the font colour.
using Color = std::uint32_t;
constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Color{r} | Color{g} << 8 | Color{b} << 16;
}
constexpr std::uint8_t red(Color c) {
  return c & 0xFF;
}
constexpr std::uint8_t green(Color c) {
  return (c >> 8) & 0xFF;
}
constexpr std::uint8_t blue(Color c) {
  return (c >> 16) & 0xFF;
}
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a bitmap goes, or the part of it that is drawn: the form bitmap records use.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

// Pixels as three bytes R, G, B per pixel, rows top-down, no row padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// An image as the device-independent bitmap a page embeds, encoded once for every page that
// shows it.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dib;
};

namespace fn {
constexpr std::uint16_t kEof = 0x0000;
constexpr std::uint16_t kSaveDc = 0x001E;
constexpr std::uint16_t kCreatePalette = 0x00F7;
constexpr std::uint16_t kSetBkMode = 0x0102;
constexpr std::uint16_t kSetMapMode = 0x0103;
constexpr std::uint16_t kSetRop2 = 0x0104;
constexpr std::uint16_t kSetPolyFillMode = 0x0106;
constexpr std::uint16_t kSetStretchBltMode = 0x0107;
constexpr std::uint16_t kRestoreDc = 0x0127;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kSetTextAlign = 0x012E;
constexpr std::uint16_t kDibCreatePatternBrush = 0x0142;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kCreatePatternBrush = 0x01F9;
constexpr std::uint16_t kSetBkColor = 0x0201;
constexpr std::uint16_t kSetTextColor = 0x0209;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kSetViewportOrg = 0x020D;
constexpr std::uint16_t kSetViewportExt = 0x020E;
constexpr std::uint16_t kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214;
constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kPolyline = 0x0325;
constexpr std::uint16_t kIntersectClipRect = 0x0416;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::uint16_t kTextOut = 0x0521;
constexpr std::uint16_t kPolyPolygon = 0x0538;
constexpr std::uint16_t kEscape = 0x0626;
constexpr std::uint16_t kCreateRegion = 0x06FF;
constexpr std::uint16_t kExtTextOut = 0x0A32;
constexpr std::uint16_t kDibStretchBlt = 0x0B41;
constexpr std::uint16_t kStretchDib = 0x0F43;
}  // namespace fn

// The record's name without its META_ prefix ("EXTTEXTOUT"), or "0x1234" for one not listed above.
std::string function_name(std::uint16_t function);

// Pen, brush and text-out values the page images use; readers keep whatever a file holds.
constexpr std::uint16_t kPenSolid = 0;
constexpr std::uint16_t kPenNull = 5;
constexpr std::uint16_t kBrushSolid = 0;
constexpr std::uint16_t kBrushNull = 1;
constexpr std::uint16_t kEtoOpaque = 0x0002;
constexpr std::uint16_t kEtoClipped = 0x0004;
constexpr std::uint16_t kBkTransparent = 1;
constexpr std::uint16_t kAlignBaselineLeft = 0x0018;
constexpr std::uint16_t kStretchColorOnColor = 3;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

}  // namespace kmp27::wmf
