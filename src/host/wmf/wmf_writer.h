// Builds one page image in memory as a placeable Windows metafile and writes it out. The record
// set is the one Debian's readers (libwmf, LibreOffice) all take: window origin and extent, a
// white page, baseline-left text with an advance per byte, lines, rectangles and 24-bit bitmaps.
// The same calls give the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wmf/wmf_types.h"

namespace kmp27::wmf {

struct Font {
  std::string face;  // Windows-1252, at most 31 bytes
  double points = 10;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  // The average character width, in units; 0: the face's own. Narrower than the face's average
  // (its OS/2 xAvgCharWidth at this size), it asks for the glyphs condensed by that share, as GDI
  // reads a LOGFONT's width.
  int width = 0;
  friend auto operator<=>(const Font&, const Font&) = default;
};

struct Pen {
  std::uint16_t style = kPenSolid;
  int width = 0;  // 0: one device pixel
  Color color = kBlack;
  friend auto operator<=>(const Pen&, const Pen&) = default;
};

struct Brush {
  std::uint16_t style = kBrushSolid;
  Color color = kWhite;
  friend auto operator<=>(const Brush&, const Brush&) = default;
};

struct TextRun {
  Point at{};                 // where the baseline starts
  std::string_view text{};    // Windows-1252 bytes, written as given
  std::span<const int> dx{};  // empty, or one advance per byte
  std::uint16_t options = 0;  // 0, or kEtoOpaque and/or kEtoClipped with `rect`
  Rect rect{};
};

// One page under construction. The members after the size are the functions' bookkeeping.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> records;  // after the standard header, up to the closing deletes
  std::uint32_t max_record_words = 0;
  std::map<Font, int> fonts;  // each object created, by its attributes, and its index
  std::map<Pen, int> pens;
  std::map<Brush, int> brushes;
  int objects = 0;  // none is deleted before the end, so this is also the table's peak size
  int font = -1;    // selected objects
  int pen = -1;
  int brush = -1;
  Color text_color = kBlack;
};

// The font height CREATEFONTINDIRECT carries: the character height in units, negative.
int font_height(double points);

// Starts a page of width x height units (1000 per inch) with the window set to it, the page
// painted white and the text state set: transparent background, black, baseline-left.
bool begin_page(Page& page, int width, int height, std::string& error);

// Each draws one thing, creating the font, pen or brush the first time the page needs it. Values
// that do not fit the metafile's 16-bit fields fail with the reason and write nothing.
[[nodiscard]] bool draw_text(Page& page, const Font& font, Color color, const TextRun& run,
                             std::string& error);
[[nodiscard]] bool draw_line(Page& page, const Pen& pen, Point from, Point to, std::string& error);
[[nodiscard]] bool draw_rectangle(Page& page, const Pen& pen, const Brush& brush, Rect rect,
                                  std::string& error);
// The image (RGB rows top-down) as a 24-bit bitmap; nothing, with the reason, when its size is
// outside 1 to 32767 pixels or its bytes are not 3 per pixel.
std::optional<Bitmap> encode_bitmap(const RgbImage& image, std::string& error);
// Stretches the bitmap into `dest`.
[[nodiscard]] bool draw_bitmap(Page& page, Area dest, const Bitmap& bitmap, std::string& error);
[[nodiscard]] bool draw_bitmap(Page& page, Area dest, const RgbImage& image, std::string& error);

// The finished file: headers, the records, a DELETEOBJECT for every object, EOF.
std::vector<std::uint8_t> page_bytes(const Page& page);
bool write_page(const Page& page, const std::string& path, std::string& error);

}  // namespace kmp27::wmf
