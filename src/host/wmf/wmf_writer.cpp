#include "wmf_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "wmf/dib.h"

namespace kmp27::wmf {
namespace {

using Words = std::vector<std::uint16_t>;

constexpr int kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr int kMin16 = std::numeric_limits<std::int16_t>::min();
constexpr std::size_t kFaceBytes = 32;

std::uint16_t w16(int v) {
  return static_cast<std::uint16_t>(v);
}

void put(Words& out, Color c) {
  out.push_back(c & 0xFFFF);
  out.push_back(c >> 16);
}

// Bytes two to a word, low byte first, the last word zero-padded.
void put_bytes(Words& out, std::span<const std::uint8_t> bytes, std::size_t field_bytes) {
  for (std::size_t i = 0; i < field_bytes; i += 2) {
    const std::uint16_t lo = i < bytes.size() ? bytes[i] : 0;
    const std::uint16_t hi = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    out.push_back(lo | hi << 8);
  }
}

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void emit(Page& page, std::uint16_t function, const Words& params) {
  const std::uint32_t size = static_cast<std::uint32_t>(3 + params.size());
  auto& out = page.records;
  for (std::uint16_t w : {std::uint16_t(size & 0xFFFF), std::uint16_t(size >> 16), function}) {
    out.push_back(w & 0xFF);
    out.push_back(w >> 8);
  }
  for (std::uint16_t w : params) {
    out.push_back(w & 0xFF);
    out.push_back(w >> 8);
  }
  page.max_record_words = std::max(page.max_record_words, size);
}

// The index of the object this CREATE record makes, writing the record the first time.
int object(Page& page, std::uint16_t function, const Words& params) {
  Words key{function};
  key.insert(key.end(), params.begin(), params.end());
  const auto [it, created] = page.objects.try_emplace(std::move(key), static_cast<int>(page.objects.size()));
  if (created) emit(page, function, params);
  return it->second;
}

void select(Page& page, int& selected, int index) {
  if (selected == index) return;
  emit(page, fn::kSelectObject, {w16(index)});
  selected = index;
}

void select_pen(Page& page, const Pen& pen) {
  Words p{pen.style, w16(pen.width), 0};
  put(p, pen.color);
  select(page, page.pen, object(page, fn::kCreatePenIndirect, p));
}

void select_brush(Page& page, const Brush& brush) {
  Words p{brush.style};
  put(p, brush.color);
  p.push_back(0);  // hatch
  select(page, page.brush, object(page, fn::kCreateBrushIndirect, p));
}

void select_font(Page& page, const Font& font) {
  const std::uint16_t flags = (font.italic ? 1 : 0) | (font.underline ? 1 : 0) << 8;
  const std::uint16_t strikeout_charset = font.strikeout ? 1 : 0;  // charset 0: ANSI
  // Width, escapement and orientation 0; precisions, quality and pitch the defaults.
  Words p{w16(font_height(font.points)), 0, 0, 0, w16(font.weight), flags, strikeout_charset, 0, 0};
  put_bytes(p, as_bytes(font.face), kFaceBytes);
  select(page, page.font, object(page, fn::kCreateFontIndirect, p));
}

bool fits(int v, const std::string& what, std::string& error) {
  if (v >= kMin16 && v <= kMax16) return true;
  error = what + " " + std::to_string(v) + " does not fit a 16-bit field";
  return false;
}

bool fits(Point p, const std::string& what, std::string& error) {
  return fits(p.x, what + " x", error) && fits(p.y, what + " y", error);
}

bool fits(Rect r, const std::string& what, std::string& error) {
  return fits(r.left, what + " left", error) && fits(r.top, what + " top", error) &&
         fits(r.right, what + " right", error) && fits(r.bottom, what + " bottom", error);
}

bool pen_fits(const Pen& pen, std::string& error) {
  if (pen.width >= 0 && pen.width <= kMax16) return true;
  error = "pen width " + std::to_string(pen.width) + " is outside 0 to 32767";
  return false;
}

bool font_fits(const Font& font, std::string& error) {
  if (font.face.size() >= kFaceBytes) {
    error = "face name \"" + font.face + "\" is longer than 31 bytes";
    return false;
  }
  if (!(font.points > 0) || font.points * kUnitsPerInch / 72 > kMax16) {
    char points[32];
    std::snprintf(points, sizeof points, "%g", font.points);
    error = std::string("font size ") + points + " points is outside what a 16-bit height holds";
    return false;
  }
  if (font.weight < 0 || font.weight > 1000) {
    error = "font weight " + std::to_string(font.weight) + " is outside 0 to 1000";
    return false;
  }
  return true;
}

bool run_fits(const TextRun& run, std::string& error) {
  if (!fits(run.at, "text position", error)) return false;
  if (run.text.size() > std::size_t(kMax16)) {
    error = "text of " + std::to_string(run.text.size()) + " bytes is longer than 32767";
    return false;
  }
  if (!run.dx.empty() && run.dx.size() != run.text.size()) {
    error = "text of " + std::to_string(run.text.size()) + " bytes has " + std::to_string(run.dx.size()) +
            " advances";
    return false;
  }
  for (int d : run.dx)
    if (!fits(d, "advance", error)) return false;
  if (run.options & ~(kEtoOpaque | kEtoClipped)) {
    error = "text options " + std::to_string(run.options) + " hold more than opaque and clipped";
    return false;
  }
  return run.options == 0 || fits(run.rect, "text rectangle", error);
}

}  // namespace

int font_height(double points) {
  return -static_cast<int>(std::lround(points * kUnitsPerInch / 72));
}

bool begin_page(Page& page, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > kMax16 || height > kMax16) {
    error =
        "page of " + std::to_string(width) + " x " + std::to_string(height) + " units is outside 1 to 32767";
    return false;
  }
  page = Page{};
  page.width = width;
  page.height = height;
  emit(page, fn::kSetWindowOrg, {0, 0});
  emit(page, fn::kSetWindowExt, {w16(height), w16(width)});
  // Something must touch the page corners, or libwmf sizes the drawing from its content.
  select_pen(page, Pen{kPenNull, 0, kBlack});
  select_brush(page, Brush{kBrushSolid, kWhite});
  emit(page, fn::kRectangle, {w16(height), w16(width), 0, 0});
  emit(page, fn::kSetBkMode, {kBkTransparent});
  Words color;
  put(color, kBlack);
  emit(page, fn::kSetTextColor, color);
  color.clear();
  put(color, kWhite);
  emit(page, fn::kSetBkColor, color);
  emit(page, fn::kSetTextAlign, {kAlignBaselineLeft});
  emit(page, fn::kSetStretchBltMode, {kStretchColorOnColor});
  return true;
}

bool draw_text(Page& page, const Font& font, Color color, const TextRun& run, std::string& error) {
  if (!font_fits(font, error) || !run_fits(run, error)) return false;
  select_font(page, font);
  if (color != page.text_color) {
    Words c;
    put(c, color);
    emit(page, fn::kSetTextColor, c);
    page.text_color = color;
  }
  Words p{w16(run.at.y), w16(run.at.x), w16(static_cast<int>(run.text.size())), run.options};
  if (run.options != 0)
    p.insert(p.end(), {w16(run.rect.left), w16(run.rect.top), w16(run.rect.right), w16(run.rect.bottom)});
  put_bytes(p, as_bytes(run.text), run.text.size());
  for (int d : run.dx) p.push_back(w16(d));
  emit(page, fn::kExtTextOut, p);
  return true;
}

bool draw_line(Page& page, const Pen& pen, Point from, Point to, std::string& error) {
  if (!pen_fits(pen, error) || !fits(from, "line start", error) || !fits(to, "line end", error)) return false;
  select_pen(page, pen);
  emit(page, fn::kMoveTo, {w16(from.y), w16(from.x)});
  emit(page, fn::kLineTo, {w16(to.y), w16(to.x)});
  return true;
}

bool draw_rectangle(Page& page, const Pen& pen, const Brush& brush, Rect rect, std::string& error) {
  if (!pen_fits(pen, error) || !fits(rect, "rectangle", error)) return false;
  select_pen(page, pen);
  select_brush(page, brush);
  emit(page, fn::kRectangle, {w16(rect.bottom), w16(rect.right), w16(rect.top), w16(rect.left)});
  return true;
}

bool draw_bitmap(Page& page, Area dest, const RgbImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMax16 || image.height > kMax16) {
    error = "bitmap of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels is outside 1 to 32767";
    return false;
  }
  if (image.rgb.size() != std::size_t(image.width) * image.height * 3) {
    error = "bitmap of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels has " + std::to_string(image.rgb.size()) + " bytes, not 3 per pixel";
    return false;
  }
  if (!fits(Point{dest.x, dest.y}, "bitmap position", error) || !fits(dest.width, "bitmap width", error) ||
      !fits(dest.height, "bitmap height", error))
    return false;
  Words p;
  put(p, kSrcCopy);
  p.insert(p.end(), {kDibRgbColors, w16(image.height), w16(image.width), 0, 0, w16(dest.height),
                     w16(dest.width), w16(dest.y), w16(dest.x)});
  const std::vector<std::uint8_t> dib = dib_from_rgb(image);
  put_bytes(p, dib, dib.size());
  emit(page, fn::kStretchDib, p);
  return true;
}

std::vector<std::uint8_t> page_bytes(const Page& page) {
  const std::uint32_t objects = static_cast<std::uint32_t>(page.objects.size());
  const std::uint32_t file_words = 9 + static_cast<std::uint32_t>(page.records.size() / 2) + 4 * objects + 3;
  const std::uint32_t max_record = std::max(page.max_record_words, objects > 0 ? 4u : 3u);
  Words head{std::uint16_t(kPlaceableKey & 0xFFFF),
             std::uint16_t(kPlaceableKey >> 16),
             0,
             0,
             0,
             w16(page.width),
             w16(page.height),
             std::uint16_t(kUnitsPerInch),
             0,
             0};
  std::uint16_t checksum = 0;
  for (std::uint16_t w : head) checksum ^= w;
  head.push_back(checksum);
  head.insert(head.end(), {1, 9, 0x0300, std::uint16_t(file_words & 0xFFFF), std::uint16_t(file_words >> 16),
                           std::uint16_t(objects), std::uint16_t(max_record & 0xFFFF),
                           std::uint16_t(max_record >> 16), 0});

  Page tail;
  for (std::uint32_t i = 0; i < objects; ++i) emit(tail, fn::kDeleteObject, {w16(static_cast<int>(i))});
  emit(tail, fn::kEof, {});

  std::vector<std::uint8_t> out;
  out.reserve(head.size() * 2 + page.records.size() + tail.records.size());
  for (std::uint16_t w : head) {
    out.push_back(w & 0xFF);
    out.push_back(w >> 8);
  }
  out.insert(out.end(), page.records.begin(), page.records.end());
  out.insert(out.end(), tail.records.begin(), tail.records.end());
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
  const int saved = errno;
  if (std::fclose(f) != 0 || !written) {
    error = path + ": " + std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

}  // namespace kmp27::wmf
