// The records a page-image player draws, decoded. Coordinates are the file's 16-bit values; texts
// are the file's bytes (Windows-1252 for ANSI fonts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wmf/dib.h"
#include "wmf/wmf_types.h"

namespace kmp27::wmf {

struct TextOut {
  Point at;
  std::string text;
};

struct ExtTextOut {
  Point at;
  std::uint16_t options = 0;
  std::optional<Rect> rect;  // present when options hold ETO_OPAQUE or ETO_CLIPPED
  std::string text;
  std::vector<int> dx;  // one advance per byte, or empty
};

struct Polyline {
  std::vector<Point> points;
};
struct Polygon {
  std::vector<Point> points;
};
struct PolyPolygon {
  std::vector<std::vector<Point>> polygons;
};
struct Rectangle {
  Rect rect;
};
struct MoveTo {
  Point to;
};
struct LineTo {
  Point to;
};

struct SelectObject {
  int index = 0;
};
struct DeleteObject {
  int index = 0;
};

struct LogFont {
  int height = 0;  // negative: character height; positive: cell height
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::uint8_t charset = 0;
  std::uint8_t out_precision = 0;
  std::uint8_t clip_precision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitch_and_family = 0;
  std::string face;  // up to the first zero byte
  friend bool operator==(const LogFont&, const LogFont&) = default;
};
struct LogPen {
  std::uint16_t style = kPenSolid;
  int width = 0;
  Color color = kBlack;
  friend bool operator==(const LogPen&, const LogPen&) = default;
};
struct LogBrush {
  std::uint16_t style = kBrushSolid;
  Color color = kBlack;
  std::uint16_t hatch = 0;
  friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

struct CreateFontIndirect {
  LogFont font;
};
struct CreatePenIndirect {
  LogPen pen;
};
struct CreateBrushIndirect {
  LogBrush brush;
};
// Palettes, regions and pattern brushes: drawn by no page image, but each takes an object slot.
struct CreateOtherObject {
  std::uint16_t function = 0;
};

struct SaveDc {};
struct RestoreDc {
  int saved = -1;  // negative: relative to the current state
};
// How many saved states are left when RESTOREDC `saved` meets `depth` of them: a negative number
// counts back from the latest, a positive one names a state from the first; one that names no saved
// state leaves them all, as on a device.
constexpr int depth_after_restore(int depth, int saved) {
  const int keep = saved < 0 ? depth + saved : saved - 1;
  return saved == 0 || keep < 0 || keep >= depth ? depth : keep;
}
struct SetWindowOrg {
  Point origin;
};
struct SetWindowExt {
  int width = 0;
  int height = 0;
};
struct SetTextAlign {
  std::uint16_t mode = 0;
};
struct SetTextColor {
  Color color = kBlack;
};
struct SetBkMode {
  std::uint16_t mode = 0;
};
struct SetBkColor {
  Color color = kWhite;
};

struct StretchDib {
  std::uint32_t raster_operation = kSrcCopy;
  Area source;  // in bitmap pixels, as the record gives it
  Area dest;
  Dib dib;
};
struct DibStretchBlt {
  std::uint32_t raster_operation = kSrcCopy;
  Area source;
  Area dest;
  std::optional<Dib> dib;  // absent: the record only paints with the raster operation
};

// std::monostate: a record read as its words only (EOF, mapping modes, escapes, ...).
using RecordBody =
    std::variant<std::monostate, TextOut, ExtTextOut, Polyline, Polygon, PolyPolygon, Rectangle, MoveTo,
                 LineTo, SelectObject, DeleteObject, CreateFontIndirect, CreatePenIndirect,
                 CreateBrushIndirect, CreateOtherObject, SaveDc, RestoreDc, SetWindowOrg, SetWindowExt,
                 SetTextAlign, SetTextColor, SetBkMode, SetBkColor, StretchDib, DibStretchBlt>;

struct Record {
  std::size_t offset = 0;  // of the record in the file, placeable header included
  std::uint32_t size_words = 0;
  std::uint16_t function = 0;
  // The words after the function number, of a record read as its words only (body monostate);
  // the records the reader decodes keep them in their body alone.
  std::vector<std::uint16_t> params;
  RecordBody body;
};

}  // namespace kmp27::wmf
