/*
 * Turns a record's parameter words into the typed body for its function code. decode_body wraps
 * the record in a Cursor and picks a decoder by function; the decoder asks need() for the words,
 * reads them in stored order and assigns the body last, so a failed decode leaves the body as it
 * was. The reads share one position in the Cursor, which makes their order part of the format.
 * Bitmap records hand their remaining words to parse_dib. Unlisted functions succeed with an empty
 * body, and surplus words are not an error.
 */
#include "record_decoder.h"

#include <span>
#include <string_view>

namespace kmp27::wmf {
namespace {

// Reads a record's parameters in order; callers check with need() before reading.
struct Cursor {
  // Both references belong to the caller of decode_body, so a Cursor must not outlive that call.
  const Record& record;
  std::string& error;
  std::size_t pos = 0;

  // The subtraction is unsigned and relies on `pos` never passing the end, which holds as long as
  // need() comes before each read.
  std::size_t left() const { return record.params.size() - pos; }
  // `what` names the part; a '#' in it stands for `count`, so the text is built only on failure.
  bool need(std::size_t words, std::string_view what, std::size_t count = 0) {
    // Checks without moving the position, so a decoder can test in stages: first a count, then the
    // data the count asks for.
    if (left() >= words) return true;
    std::string part(what);
    if (const std::size_t hash = part.find('#'); hash != std::string::npos)
      part.replace(hash, 1, std::to_string(count));
    error = function_name(record.function) + " necesita " + std::to_string(words) +
            (words == 1 ? " palabra" : " palabras") + " de parámetros para " + part + ", " +
            (left() == 1 ? std::string("queda 1") : "quedan " + std::to_string(left()));
    return false;
  }
  std::uint16_t u16() { return record.params[pos++]; }
  // The cast restores the sign: the word 0xFFFF becomes -1.
  int s16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    // The low word is read in its own statement because the operands of | have no fixed order, and
    // both reads move the position.
    const std::uint32_t low = u16();
    return low | std::uint32_t{u16()} << 16;
  }
  Point yx() {
    // Points in this form are stored y first, unlike the x-first lists that points() reads.
    const int y = s16();
    return Point{s16(), y};
  }
  // Counts bytes from the current position without moving it, low byte first: the word 0x4241
  // gives 0x41, then 0x42. Callers advance `pos` themselves.
  std::uint8_t byte_at(std::size_t i) const {
    const std::uint16_t w = record.params[pos + i / 2];
    return i % 2 == 0 ? w & 0xFF : w >> 8;
  }
  // `count` bytes, then the pad byte that keeps the words aligned.
  std::string text(std::size_t count) {
    std::string s(count, '\0');
    for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<char>(byte_at(i));
    // Moves only after the copy, since byte_at counts from `pos`. Five bytes take (5 + 1) / 2 = 3
    // words.
    pos += (count + 1) / 2;
    return s;
  }
  // Leaves nothing to read, so it must be the last step of a decoder. The result always has an
  // even number of bytes.
  std::vector<std::uint8_t> rest_as_bytes() {
    std::vector<std::uint8_t> bytes(left() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = byte_at(i);
    pos = record.params.size();
    return bytes;
  }
  std::vector<Point> points(std::size_t count) {
    std::vector<Point> out(count);
    for (Point& p : out) {
      p.x = s16();
      p.y = s16();
    }
    return out;
  }
};

bool text_out(Cursor& c, RecordBody& body) {
  if (!c.need(1, "la longitud del texto")) return false;
  const std::size_t count = c.u16();
  // Text of 5 bytes needs 3 words, plus 2 for the position, which this record stores after the
  // text.
  if (!c.need((count + 1) / 2 + 2, "el texto de # bytes y su posición", count)) return false;
  TextOut t;
  t.text = c.text(count);
  t.at = c.yx();
  body = std::move(t);
  return true;
}

// The position comes first here and the rectangle is optional, so the length is checked in stages
// as the fields become known.
bool ext_text_out(Cursor& c, RecordBody& body) {
  if (!c.need(4, "la posición, la longitud del texto y las opciones")) return false;
  ExtTextOut t;
  t.at = c.yx();
  const std::size_t count = c.u16();
  t.options = c.u16();
  // The rectangle's words are present only with one of these options; reading them otherwise would
  // take the start of the text for coordinates.
  if (t.options & (kEtoOpaque | kEtoClipped)) {
    if (!c.need(4, "el rectángulo")) return false;
    Rect& r = t.rect.emplace();
    r.left = c.s16();
    r.top = c.s16();
    r.right = c.s16();
    r.bottom = c.s16();
  }
  if (!c.need((count + 1) / 2, "el texto de # bytes", count)) return false;
  t.text = c.text(count);
  // Writers that give no advances, or fewer than one per byte, leave the spacing to the font.
  if (count > 0 && c.left() >= count)
    for (std::size_t i = 0; i < count; ++i) t.dx.push_back(c.s16());
  body = std::move(t);
  return true;
}

// Shared by the polyline and polygon records, which have the same layout: a count, then two words
// per point.
template <typename Poly>
bool poly(Cursor& c, RecordBody& body) {
  if (!c.need(1, "la cantidad de puntos")) return false;
  const std::size_t count = c.u16();
  if (!c.need(2 * count, "los # puntos", count)) return false;
  body = Poly{c.points(count)};
  return true;
}

// All the counts come before all the points. Two polygons of 3 and 4 points are stored as 2, 3, 4
// and then 14 coordinate words.
bool poly_polygon(Cursor& c, RecordBody& body) {
  if (!c.need(1, "la cantidad de polígonos")) return false;
  const std::size_t polygons = c.u16();
  if (!c.need(polygons, "las cantidades de puntos de # polígonos", polygons)) return false;
  std::vector<std::size_t> counts(polygons);
  std::size_t total = 0;
  for (std::size_t& n : counts) total += n = c.u16();
  // One check on the sum covers the points() calls below, which test nothing themselves. It also
  // comes before any point list is allocated.
  if (!c.need(2 * total, "los # puntos", total)) return false;
  PolyPolygon p;
  for (std::size_t n : counts) p.polygons.push_back(c.points(n));
  body = std::move(p);
  return true;
}

// Stored bottom, right, top, left, the reverse of the rectangle in ext_text_out.
bool rectangle(Cursor& c, RecordBody& body) {
  if (!c.need(4, "el rectángulo")) return false;
  Rect r;
  r.bottom = c.s16();
  r.right = c.s16();
  r.top = c.s16();
  r.left = c.s16();
  body = Rectangle{r};
  return true;
}

bool create_font(Cursor& c, RecordBody& body) {
  // Nine words are five 16-bit numbers and eight single-byte fields. The face name is left out
  // because its length varies.
  if (!c.need(9, "la fuente")) return false;
  LogFont f;
  f.height = c.s16();
  f.width = c.s16();
  f.escapement = c.s16();
  f.orientation = c.s16();
  f.weight = c.s16();
  std::uint8_t flags[8];
  for (std::size_t i = 0; i < 8; ++i) flags[i] = c.byte_at(i);
  // byte_at did not move the position, so the four words holding the eight flags are skipped here;
  // the face name starts after them.
  c.pos += 4;
  f.italic = flags[0] != 0;
  f.underline = flags[1] != 0;
  f.strikeout = flags[2] != 0;
  f.charset = flags[3];
  f.out_precision = flags[4];
  f.clip_precision = flags[5];
  f.quality = flags[6];
  f.pitch_and_family = flags[7];
  // The face name field is 32 bytes; some writers shorten the record to the name's length.
  for (std::size_t i = 0; i < 32 && i < c.left() * 2 && c.byte_at(i) != 0; ++i)
    f.face += static_cast<char>(c.byte_at(i));
  body = CreateFontIndirect{f};
  return true;
}

bool create_pen(Cursor& c, RecordBody& body) {
  // One word for the style, two for the width and two for the colour.
  if (!c.need(5, "la pluma")) return false;
  LogPen p;
  p.style = c.u16();
  p.width = c.s16();
  c.pos += 1;  // the width's unused y
  p.color = c.u32();
  body = CreatePenIndirect{p};
  return true;
}

bool create_brush(Cursor& c, RecordBody& body) {
  if (!c.need(4, "la brocha")) return false;
  LogBrush b;
  b.style = c.u16();
  b.color = c.u32();
  b.hatch = c.u16();
  body = CreateBrushIndirect{b};
  return true;
}

// Bitmap areas are stored height, width, y, x.
Area area(Cursor& c) {
  Area a;
  a.height = c.s16();
  a.width = c.s16();
  a.y = c.s16();
  a.x = c.s16();
  return a;
}

// Parses the rest of the record as a bitmap. parse_dib knows nothing of records, so its reason is
// prefixed with the function's name here.
bool dib(Cursor& c, std::uint16_t color_usage, Dib& out) {
  const std::vector<std::uint8_t> bytes = c.rest_as_bytes();
  std::string reason;
  if (parse_dib(bytes, color_usage, out, reason)) return true;
  c.error = function_name(c.record.function) + ": " + reason;
  return false;
}

bool stretch_dib(Cursor& c, RecordBody& body) {
  // The operation takes 2 words, the colour use 1 and the two areas 4 each, 11 in all; the bitmap
  // follows.
  if (!c.need(11, "la operación de trama, el uso de los colores y las áreas")) return false;
  StretchDib s;
  s.raster_operation = c.u32();
  const std::uint16_t color_usage = c.u16();
  s.source = area(c);
  s.dest = area(c);
  if (!dib(c, color_usage, s.dib)) return false;
  body = std::move(s);
  return true;
}

bool dib_stretch_blt(Cursor& c, RecordBody& body) {
  // The form without a bitmap has exactly this size and one reserved word before the destination.
  const bool no_bitmap = c.record.size_words == (fn::kDibStretchBlt >> 8) + 3u;
  if (!c.need(no_bitmap ? 11 : 10, "la operación de trama y las áreas")) return false;
  DibStretchBlt s;
  s.raster_operation = c.u32();
  s.source = area(c);
  if (no_bitmap) c.pos += 1;
  s.dest = area(c);
  // s.dib stays empty in the form without a bitmap, which is how users of the record tell the two
  // apart.
  if (!no_bitmap && !dib(c, kDibRgbColors, s.dib.emplace())) return false;
  body = std::move(s);
  return true;
}

bool one_word(Cursor& c, const char* what, std::uint16_t& value) {
  if (!c.need(1, what)) return false;
  value = c.u16();
  return true;
}

bool color(Cursor& c, Color& value) {
  if (!c.need(2, "el color")) return false;
  value = c.u32();
  return true;
}

bool point(Cursor& c, Point& value) {
  if (!c.need(2, "el punto")) return false;
  value = c.yx();
  return true;
}

// Covers records whose whole content is one word; `what` names that word in the error.
template <typename T>
bool word_record(Cursor& c, const char* what, RecordBody& body) {
  std::uint16_t v = 0;
  if (!one_word(c, what, v)) return false;
  body = T{v};
  return true;
}

template <typename T>
bool point_record(Cursor& c, RecordBody& body) {
  Point p;
  if (!point(c, p)) return false;
  body = T{p};
  return true;
}

template <typename T>
bool color_record(Cursor& c, RecordBody& body) {
  Color v = 0;
  if (!color(c, v)) return false;
  body = T{v};
  return true;
}

}  // namespace

// Needs record.function, record.size_words and record.params filled in first. The error carries no
// file position; the reader adds it.
bool decode_body(Record& record, std::string& error) {
  Cursor c{record, error};
  RecordBody& body = record.body;
  switch (record.function) {
    case fn::kTextOut:
      return text_out(c, body);
    case fn::kExtTextOut:
      return ext_text_out(c, body);
    case fn::kPolyline:
      return poly<Polyline>(c, body);
    case fn::kPolygon:
      return poly<Polygon>(c, body);
    case fn::kPolyPolygon:
      return poly_polygon(c, body);
    case fn::kRectangle:
      return rectangle(c, body);
    case fn::kMoveTo:
      return point_record<MoveTo>(c, body);
    case fn::kLineTo:
      return point_record<LineTo>(c, body);
    case fn::kSetWindowOrg:
      return point_record<SetWindowOrg>(c, body);
    // Has its own case because the body takes two numbers instead of a Point. The words are still
    // stored y first.
    case fn::kSetWindowExt: {
      Point p;
      if (!point(c, p)) return false;
      body = SetWindowExt{p.x, p.y};
      return true;
    }
    case fn::kSelectObject:
      return word_record<SelectObject>(c, "el índice del objeto", body);
    case fn::kDeleteObject:
      return word_record<DeleteObject>(c, "el índice del objeto", body);
    case fn::kCreateFontIndirect:
      return create_font(c, body);
    case fn::kCreatePenIndirect:
      return create_pen(c, body);
    case fn::kCreateBrushIndirect:
      return create_brush(c, body);
    // Only the function is kept, but these records must still yield an object: each one takes an
    // index in the object table, and later selections count on it.
    case fn::kCreatePalette:
    case fn::kCreatePatternBrush:
    case fn::kDibCreatePatternBrush:
    case fn::kCreateRegion:
      body = CreateOtherObject{record.function};
      return true;
    case fn::kSaveDc:
      body = SaveDc{};
      return true;
    case fn::kRestoreDc: {
      std::uint16_t v = 0;
      if (!one_word(c, "el estado guardado", v)) return false;
      // The cast matters because negative values are relative, -1 being the most recently saved
      // state.
      body = RestoreDc{static_cast<std::int16_t>(v)};
      return true;
    }
    case fn::kSetTextAlign:
      return word_record<SetTextAlign>(c, "la alineación", body);
    case fn::kSetBkMode:
      return word_record<SetBkMode>(c, "el modo", body);
    case fn::kSetTextColor:
      return color_record<SetTextColor>(c, body);
    case fn::kSetBkColor:
      return color_record<SetBkColor>(c, body);
    case fn::kStretchDib:
      return stretch_dib(c, body);
    case fn::kDibStretchBlt:
      return dib_stretch_blt(c, body);
    default:
      // An empty body also tells read_record to keep the raw parameter words.
      body = std::monostate{};
      return true;
  }
}

}  // namespace kmp27::wmf
