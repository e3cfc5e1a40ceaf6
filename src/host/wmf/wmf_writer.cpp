/*
 * Serialises drawing calls into the bytes of one placeable metafile. Starting a page resets its
 * bookkeeping and writes the opening state; each draw call then checks its values, creates and
 * selects the objects it lacks, and appends its records. Page carries the shared state: the record
 * buffer, the attribute-to-index maps, the current selections and the largest record size.
 * begin_page must come first, since drawing relies on the window and text state it writes.
 * page_bytes adds headers, deletes and EOF around the records without changing the page, and
 * write_page stores the result.
 */
#include "wmf_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "wmf/dib.h"

namespace kmp27::wmf {
namespace {

constexpr int kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr int kMin16 = std::numeric_limits<std::int16_t>::min();
// The face field of a font record, including its closing zero byte, so a name has at most 31
// bytes.
constexpr std::size_t kFaceBytes = 32;
constexpr int kMaxObjects = 0xFFFF;

// Conversion is modulo 65536, so negative values come out as two's complement: -139 becomes
// 0xFF75. Range checks belong to the callers, before anything is written.
std::uint16_t w16(int v) {
  return static_cast<std::uint16_t>(v);
}

// Parameters written in place into a record that append() has sized.
struct Params {
  // Moves forward with each write. It points into the page's buffer, so it is valid only until the
  // next append(), which may move that buffer.
  std::uint8_t* p;
  void word(std::uint16_t w) {
    // Low byte first whatever the host's byte order, as metafiles require.
    p[0] = w & 0xFF;
    p[1] = w >> 8;
    p += 2;
  }
  void words(std::initializer_list<int> ws) {
    for (int w : ws) word(w16(w));
  }
  void dword(std::uint32_t v) {  // colours and raster operations: low word first
    word(v & 0xFFFF);
    word(v >> 16);
  }
  // The bytes, then zeros up to `words` words; the record's bytes start zeroed.
  void bytes(std::span<const std::uint8_t> b, std::size_t words) {
    // The cursor advances by whole words, not by the bytes copied, so an odd-length text keeps its
    // zero pad byte and the next field starts on a word boundary.
    std::copy(b.begin(), b.end(), p);
    p += 2 * words;
  }
};

// Rounds up: 5 bytes take 3 words, 4 take 2.
std::size_t words_for(std::size_t bytes) {
  return (bytes + 1) / 2;
}

// Grows the buffer by one zeroed record and fills in its header, leaving the cursor at the first
// parameter. `param_words` must equal what the caller then writes, because readers find the next
// record by this size.
Params append(Page& page, std::uint16_t function, std::size_t param_words) {
  // The size counts its own two words and the function number as well: SETWINDOWEXT with 2
  // parameters is 5 words.
  const auto size = static_cast<std::uint32_t>(3 + param_words);
  const std::size_t at = page.records.size();
  page.records.resize(at + 2 * std::size_t{size}, 0);
  page.max_record_words = std::max(page.max_record_words, size);
  Params out{page.records.data() + at};
  out.word(size & 0xFFFF);
  out.word(size >> 16);
  out.word(function);
  return out;
}

void emit(Page& page, std::uint16_t function, std::initializer_list<int> params) {
  append(page, function, params.size()).words(params);
}

void emit_color(Page& page, std::uint16_t function, Color c) {
  append(page, function, 2).dword(c);
}

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The index of the page's object with these attributes; `create` writes its CREATE record the
// first time.
template <typename Key, typename Create>
int object(Page& page, std::map<Key, int>& cache, const Key& key, Create create) {
  // One counter numbers pens, brushes and fonts alike, because a player gives each CREATE record
  // the lowest free slot of a single table. With nothing deleted in between, that slot is the
  // count so far: after begin_page the pen is 0 and the brush 1, so the first font gets 2.
  const auto [it, created] = cache.try_emplace(key, page.objects);
  if (created) {
    ++page.objects;
    create();
  }
  return it->second;
}

void select(Page& page, int& selected, int index) {
  // Repeated draws with the same object add no record. `selected` refers to the page's own field
  // for that kind of object, -1 until the first selection.
  if (selected == index) return;
  emit(page, fn::kSelectObject, {index});
  selected = index;
}

void select_pen(Page& page, const Pen& pen) {
  // object() is evaluated as an argument, so a CREATE record it writes always precedes the
  // SELECTOBJECT that names its index.
  select(page, page.pen, object(page, page.pens, pen, [&] {
           Params p = append(page, fn::kCreatePenIndirect, 5);
           // The pen's width is stored as a point, of which only x counts; the 0 is its y.
           p.words({pen.style, pen.width, 0});
           p.dword(pen.color);
         }));
}

void select_brush(Page& page, const Brush& brush) {
  select(page, page.brush, object(page, page.brushes, brush, [&] {
           Params p = append(page, fn::kCreateBrushIndirect, 4);
           p.word(brush.style);
           p.dword(brush.color);
           p.word(0);  // hatch
         }));
}

void select_font(Page& page, const Font& font) {
  select(page, page.font, object(page, page.fonts, font, [&] {
           // Nine words of numbers, then 16 of face name. The one-byte flags share words, the
           // first in the low byte: italic with underline << 8, then strikeout with the zero
           // charset above it.
           Params p = append(page, fn::kCreateFontIndirect, 9 + kFaceBytes / 2);
           // Escapement and orientation 0; charset 0 (ANSI); precisions, quality, pitch the defaults.
           p.words({font_height(font.points), font.width, 0, 0, font.weight,
                    (font.italic ? 1 : 0) | (font.underline ? 1 : 0) << 8, font.strikeout ? 1 : 0, 0, 0});
           // font_fits() has limited the name to 31 bytes, so at least one zero remains to end it.
           p.bytes(as_bytes(font.face), kFaceBytes / 2);
         }));
}

// None is deleted before the end, so the object table's size must stay within its 16-bit count.
bool room_for(const Page& page, int new_objects, std::string& error) {
  // Takes the number of objects a call would add, so the check can run before the first record is
  // written.
  if (page.objects + new_objects <= kMaxObjects) return true;
  error = "la página ya tiene " + std::to_string(page.objects) + " fuentes, plumas y brochas";
  return false;
}

// The field names are joined into the message only when a value does not fit.
bool fits(int v, std::string_view what, std::string_view part, std::string& error) {
  if (v >= kMin16 && v <= kMax16) return true;
  error = std::string(what) + (part.empty() ? "" : " (" + std::string(part) + ")") + " " + std::to_string(v) +
          " no cabe en un campo de 16 bits";
  return false;
}

bool fits(Point p, std::string_view what, std::string& error) {
  return fits(p.x, what, "x", error) && fits(p.y, what, "y", error);
}

bool fits(Rect r, std::string_view what, std::string& error) {
  return fits(r.left, what, "izquierda", error) && fits(r.top, what, "arriba", error) &&
         fits(r.right, what, "derecha", error) && fits(r.bottom, what, "abajo", error);
}

bool pen_fits(const Pen& pen, std::string& error) {
  if (pen.width >= 0 && pen.width <= kMax16) return true;
  error = "el ancho de pluma " + std::to_string(pen.width) + " está fuera de 0 a 32767";
  return false;
}

bool font_fits(const Font& font, std::string& error) {
  // `>=` keeps one of the 32 bytes for the terminating zero.
  if (font.face.size() >= kFaceBytes) {
    error = "el nombre de fuente \"" + font.face + "\" pasa de 31 bytes";
    return false;
  }
  // Written as !(points > 0) so that NaN is refused along with zero and negatives. The upper limit
  // is about 2359.2 points, where the height reaches 32767; this also keeps the rounding in
  // font_height() within range.
  if (!(font.points > 0) || font.points * kUnitsPerInch / 72 > kMax16) {
    // to_chars: the process locale's decimal comma never reaches the message.
    char points[32];
    const std::string_view shown(points,
                                 std::to_chars(points, points + sizeof points, font.points).ptr - points);
    error = "el tamaño de fuente de " + std::string(shown) +
            " puntos está fuera de lo que cabe en una altura de 16 bits";
    return false;
  }
  if (font.width < 0 || font.width > kMax16) {
    error = "el ancho de fuente " + std::to_string(font.width) + " está fuera de 0 a 32767";
    return false;
  }
  if (font.weight < 0 || font.weight > 1000) {
    error = "el peso de fuente " + std::to_string(font.weight) + " está fuera de 0 a 1000";
    return false;
  }
  return true;
}

bool run_fits(const TextRun& run, std::string& error) {
  if (!fits(run.at, "posición del texto", error)) return false;
  // The byte count goes into a signed 16-bit field of the record.
  if (run.text.size() > std::size_t(kMax16)) {
    error = "el texto de " + std::to_string(run.text.size()) + " bytes pasa de 32767";
    return false;
  }
  // Advances pair with bytes one to one, so a partial list is refused; an empty one leaves the
  // spacing to the player.
  if (!run.dx.empty() && run.dx.size() != run.text.size()) {
    error = "el texto de " + std::to_string(run.text.size()) + " bytes tiene " +
            std::to_string(run.dx.size()) + " avances";
    return false;
  }
  for (int d : run.dx)
    if (!fits(d, "avance", "", error)) return false;
  if (run.options & ~(kEtoOpaque | kEtoClipped)) {
    error = "las opciones de texto " + std::to_string(run.options) + " tienen más que opaco y recortado";
    return false;
  }
  // The rectangle is written only when an option is set, so without options its values are not
  // looked at.
  return run.options == 0 || fits(run.rect, "rectángulo del texto", error);
}

}  // namespace

int font_height(double points) {
  // 10 points give 138.9 units, rounded to 139 and stored as -139; the sign asks for character
  // height instead of cell height.
  return -static_cast<int>(std::lround(points * kUnitsPerInch / 72));
}

bool begin_page(Page& page, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > kMax16 || height > kMax16) {
    error = "la página de " + std::to_string(width) + " x " + std::to_string(height) +
            " unidades está fuera de 1 a 32767";
    return false;
  }
  // The records' buffer is kept for the next page: a run writes thousands of pages of about the
  // same size, and growing a new one for each would take and give back memory page after page.
  std::vector<std::uint8_t> records = std::move(page.records);
  records.clear();
  // Empties the object maps and sets the selections back to -1, so indexes restart at 0 and the
  // new page creates and selects its own objects. The buffer was moved out first because this
  // assignment would otherwise discard its capacity.
  page = Page{};
  page.records = std::move(records);
  page.width = width;
  page.height = height;
  emit(page, fn::kSetWindowOrg, {0, 0});
  // Most metafile records hold their parameters in reverse of the GDI call, hence y before x and
  // height before width here and below.
  emit(page, fn::kSetWindowExt, {height, width});
  // Something must touch the page corners, or libwmf sizes the drawing from its content.
  select_pen(page, Pen{kPenNull, 0, kBlack});
  select_brush(page, Brush{kBrushSolid, kWhite});
  // Bottom, right, top, left: with the null pen and white brush selected just before, this fills
  // the page without a border.
  emit(page, fn::kRectangle, {height, width, 0, 0});
  emit(page, fn::kSetBkMode, {kBkTransparent});
  // Agrees with the initial Page::text_color, so draw_text() writes no colour record until a run
  // is not black.
  emit_color(page, fn::kSetTextColor, kBlack);
  emit_color(page, fn::kSetBkColor, kWhite);
  emit(page, fn::kSetTextAlign, {kAlignBaselineLeft});
  emit(page, fn::kSetStretchBltMode, {kStretchColorOnColor});
  return true;
}

bool draw_text(Page& page, const Font& font, Color color, const TextRun& run, std::string& error) {
  // All checks come before the first record, so a refused run leaves the page as it was. The font
  // counts as one new object only if the page lacks it.
  if (!font_fits(font, error) || !run_fits(run, error) || !room_for(page, !page.fonts.contains(font), error))
    return false;
  select_font(page, font);
  if (color != page.text_color) {
    emit_color(page, fn::kSetTextColor, color);
    page.text_color = color;
  }
  const std::size_t count = run.text.size();
  // Counts exactly the parts written below: 5 bytes with 5 advances and no options take 4 + 0 + 3
  // + 5 = 12 words. The rectangle has to be left out when options are 0, or readers would take it
  // for text.
  Params p = append(page, fn::kExtTextOut, 4 + (run.options != 0 ? 4 : 0) + words_for(count) + run.dx.size());
  p.words({run.at.y, run.at.x, static_cast<int>(count), run.options});
  // Unlike the RECTANGLE record, this one stores its rectangle in left, top, right, bottom order.
  if (run.options != 0) p.words({run.rect.left, run.rect.top, run.rect.right, run.rect.bottom});
  p.bytes(as_bytes(run.text), words_for(count));
  for (int d : run.dx) p.word(w16(d));
  return true;
}

bool draw_line(Page& page, const Pen& pen, Point from, Point to, std::string& error) {
  if (!pen_fits(pen, error) || !fits(from, "inicio de línea", error) || !fits(to, "fin de línea", error) ||
      !room_for(page, !page.pens.contains(pen), error))
    return false;
  select_pen(page, pen);
  // LINETO draws from the current position, so MOVETO has to come directly before it.
  emit(page, fn::kMoveTo, {from.y, from.x});
  emit(page, fn::kLineTo, {to.y, to.x});
  return true;
}

bool draw_rectangle(Page& page, const Pen& pen, const Brush& brush, Rect rect, std::string& error) {
  // The two tests add up to 0, 1 or 2 new objects, so room for both is confirmed before either is
  // created.
  if (!pen_fits(pen, error) || !fits(rect, "rectángulo", error) ||
      !room_for(page, !page.pens.contains(pen) + !page.brushes.contains(brush), error))
    return false;
  select_pen(page, pen);
  select_brush(page, brush);
  emit(page, fn::kRectangle, {rect.bottom, rect.right, rect.top, rect.left});
  return true;
}

std::optional<Bitmap> encode_bitmap(const RgbImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMax16 || image.height > kMax16) {
    error = "el mapa de bits de " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " píxeles está fuera de 1 a 32767";
    return std::nullopt;
  }
  // Widened before multiplying: 32767 x 32767 x 3 is about 3.2 thousand million, beyond a 32-bit
  // int.
  if (image.rgb.size() != std::size_t(image.width) * image.height * 3) {
    error = "el mapa de bits de " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " píxeles tiene " + std::to_string(image.rgb.size()) + " bytes, no 3 por píxel";
    return std::nullopt;
  }
  return Bitmap{image.width, image.height, dib_from_rgb(image)};
}

bool draw_bitmap(Page& page, Area dest, const Bitmap& bitmap, std::string& error) {
  if (!fits(Point{dest.x, dest.y}, "posición del mapa de bits", error) ||
      !fits(dest.width, "mapa de bits", "ancho", error) || !fits(dest.height, "mapa de bits", "alto", error))
    return false;
  // Eleven words before the bitmap: two for the raster operation and nine for the colour usage,
  // source and destination. The source is the whole bitmap, from 0, 0.
  Params p = append(page, fn::kStretchDib, 11 + words_for(bitmap.dib.size()));
  p.dword(kSrcCopy);
  p.words({kDibRgbColors, bitmap.height, bitmap.width, 0, 0, dest.height, dest.width, dest.y, dest.x});
  p.bytes(bitmap.dib, words_for(bitmap.dib.size()));
  return true;
}

bool draw_bitmap(Page& page, Area dest, const RgbImage& image, std::string& error) {
  // Encodes the image anew at each call; for an image shown repeatedly, call encode_bitmap() once
  // and pass its Bitmap.
  const std::optional<Bitmap> bitmap = encode_bitmap(image, error);
  return bitmap && draw_bitmap(page, dest, *bitmap, error);
}

std::vector<std::uint8_t> page_bytes(const Page& page) {
  const auto objects = static_cast<std::uint16_t>(page.objects);
  constexpr std::uint32_t kDeleteWords = 4;
  constexpr std::uint32_t kEofWords = 3;
  // The size in the standard header leaves out the 22-byte placeable header. With 100 record words
  // and 3 objects it is 9 + 100 + 12 + 3 = 124 words, and the file is 22 + 248 = 270 bytes.
  const std::uint32_t file_words =
      9 + static_cast<std::uint32_t>(page.records.size() / 2) + kDeleteWords * objects + kEofWords;
  // The deletes and EOF are not made by append(), so their sizes are taken into account here.
  const std::uint32_t max_record = std::max(page.max_record_words, objects > 0 ? kDeleteWords : kEofWords);
  std::vector<std::uint8_t> out(22 + 2 * std::size_t{file_words}, 0);
  Params p{out.data()};
  std::uint16_t checksum = 0;
  // The first ten words of the placeable header: key, handle, bounding box, units per inch,
  // reserved. The box runs left, top, right, bottom, so width comes before height here.
  for (int w : {int(kPlaceableKey & 0xFFFF), int(kPlaceableKey >> 16), 0, 0, 0, page.width, page.height,
                kUnitsPerInch, 0, 0}) {
    p.word(w16(w));
    checksum ^= w16(w);
  }
  // The XOR of the ten words before it; readers may check it, so it must follow any change to
  // them.
  p.word(checksum);
  p.words({1, 9, 0x0300, int(file_words & 0xFFFF), int(file_words >> 16), objects, int(max_record & 0xFFFF),
           int(max_record >> 16), 0});
  p.bytes(page.records, page.records.size() / 2);
  // Indexes run from 0 without gaps, so counting up to `objects` names every object once.
  for (int i = 0; i < objects; ++i) p.words({kDeleteWords, 0, fn::kDeleteObject, i});
  p.words({kEofWords, 0, fn::kEof});
  return out;
}

bool write_page(const Page& page, const std::string& path, std::string& error) {
  const std::vector<std::uint8_t> bytes = page_bytes(page);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Kept because fclose() may overwrite errno before the failed write is reported.
  const int saved = errno;
  // fclose() comes first in the test so that the file is closed even after a short write; it also
  // flushes buffered bytes, so its failure means the data may not have been written.
  if (std::fclose(f) != 0 || !written) {
    error = path + ": " + std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

}  // namespace kmp27::wmf
