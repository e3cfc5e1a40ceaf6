/*
 * Turns a parsed metafile into text: header lines first, then one line for each record in file
 * order. The order matters because a record can depend on earlier ones: creating, selecting and
 * deleting objects and setting the text colour update a shared State, and text records read the
 * font and colour back from it. Small formatters give points, rectangles, colours and strings one
 * fixed spelling, so equal values print alike. Records with no format of their own fall through to
 * a plain list of their parameter words.
 */
#include "wmf_dump.h"

#include <cstdio>
#include <sstream>

#include "text/cp1252.h"
#include "wmf/object_table.h"

namespace kmp27::wmf {
namespace {

// Pads with zeros to `digits`, so hex(0x300, 4) gives 0x0300. A wider value is not cut to that
// width, and the buffer leaves room for the 8 digits used for raster operations.
std::string hex(unsigned value, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%0*X", digits, value);
  return s;
}

std::string color(Color c) {
  // Exactly room for '#', six digits and the terminator.
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", red(c), green(c), blue(c));
  return s;
}

std::string point(Point p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Prints the four edges, not a size; area() is the one that prints width x height.
std::string rect(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string area(const Area& a) {
  return std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
         std::to_string(a.height);
}

// Quoted UTF-8, with quotes, backslashes and control bytes escaped so a record stays on one line.
std::string quoted(const std::string& cp1252) {
  std::string out = "\"";
  for (char ch : text::utf8_from_1252(cp1252)) {
    // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be negative and be
    // escaped as control bytes.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20) {
      char s[8];
      std::snprintf(s, sizeof s, "\\x%02X", b);
      out += s;
    } else {
      // Backslashes are doubled too, so a real line feed, printed as \x0A, differs from those four
      // characters in the text, printed as \\x0A.
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
  }
  return out + "\"";
}

// Face, height and weight are always printed, the rest only when set: an italic Tahoma of height
// -111 and weight 700 gives "Tahoma" -111 700 italic.
std::string font(const LogFont& f) {
  std::string s = quoted(f.face) + " " + std::to_string(f.height) + " " + std::to_string(f.weight);
  if (f.width != 0) s += " width " + std::to_string(f.width);
  if (f.italic) s += " italic";
  if (f.underline) s += " underline";
  if (f.strikeout) s += " strikeout";
  return s;
}

// Puts a space before each point, the first included, so callers append the result straight to a
// name.
std::string points(const std::vector<Point>& ps) {
  std::string s;
  for (const Point& p : ps) s += " " + point(p);
  return s;
}

std::string bitmap(const Dib& d) {
  return "bitmap " + std::to_string(d.width) + "x" + std::to_string(d.height) + " " +
         std::to_string(d.bit_count) + " bits";
}

// What the device context holds that the text lines show.
struct State {
  ObjectTable objects;
  std::optional<LogFont> current_font;  // a copy: it outlives the object's deletion
  Color text_color = kBlack;

  // Shows "none" until a font has been selected, and black until a colour record changes it.
  std::string text_prefix(Point at) const {
    return point(at) + " font " + (current_font ? font(*current_font) : "none") + " color " +
           color(text_color);
  }
};

std::string line(const Record& r, State& st) {
  const std::string name = function_name(r.function);
  const RecordBody& b = r.body;
  if (const std::optional<GdiObject> created = created_object(b)) {
    // Objects of all kinds go into the table, even those whose details are not printed, since
    // later records refer to them by index.
    const int index = add_object(st.objects, *created);
    std::string s = name + " object " + std::to_string(index);
    if (const auto* f = std::get_if<LogFont>(&*created))
      s += " " + font(*f) + " charset " + std::to_string(f->charset);
    if (const auto* p = std::get_if<LogPen>(&*created))
      s += " style " + std::to_string(p->style) + " width " + std::to_string(p->width) + " color " +
           color(p->color);
    if (const auto* br = std::get_if<LogBrush>(&*created))
      s += " style " + std::to_string(br->style) + " color " + color(br->color) + " hatch " +
           std::to_string(br->hatch);
    return s;
  }
  if (const auto* t = std::get_if<ExtTextOut>(&b)) {
    std::string s = name + " " + st.text_prefix(t->at);
    if (t->options & kEtoOpaque) s += " opaque";
    if (t->options & kEtoClipped) s += " clipped";
    // Bits other than the two named above are shown in hex, so no option goes unnoticed.
    if (const std::uint16_t other = t->options & ~(kEtoOpaque | kEtoClipped))
      s += " options " + hex(other, 4);
    if (t->rect) s += " rect " + rect(*t->rect);
    s += " " + quoted(t->text);
    if (!t->dx.empty()) {
      s += " dx";
      for (int d : t->dx) s += " " + std::to_string(d);
    }
    return s;
  }
  if (const auto* t = std::get_if<TextOut>(&b))
    return name + " " + st.text_prefix(t->at) + " " + quoted(t->text);
  if (const auto* s = std::get_if<SelectObject>(&b)) {
    // Only a font changes the state. Selecting a pen, a brush or an index without an object leaves
    // the current font as it was.
    if (const GdiObject* o = object_at(st.objects, s->index))
      if (const auto* f = std::get_if<LogFont>(o)) st.current_font = *f;
    return name + " " + std::to_string(s->index);
  }
  if (const auto* d = std::get_if<DeleteObject>(&b)) {
    delete_object(st.objects, d->index);
    return name + " " + std::to_string(d->index);
  }
  if (const auto* c = std::get_if<SetTextColor>(&b)) {
    st.text_color = c->color;
    return name + " " + color(c->color);
  }
  if (const auto* p = std::get_if<Polyline>(&b)) return name + points(p->points);
  if (const auto* p = std::get_if<Polygon>(&b)) return name + points(p->points);
  if (const auto* p = std::get_if<PolyPolygon>(&b)) {
    std::string s = name;
    // The bar stands only between polygons: two of them give "0,0 5,0 5,5 | 9,9 12,9 12,12" after
    // the name.
    for (std::size_t i = 0; i < p->polygons.size(); ++i) s += (i ? " |" : "") + points(p->polygons[i]);
    return s;
  }
  if (const auto* x = std::get_if<Rectangle>(&b)) return name + " " + rect(x->rect);
  if (const auto* m = std::get_if<MoveTo>(&b)) return name + " " + point(m->to);
  if (const auto* l = std::get_if<LineTo>(&b)) return name + " " + point(l->to);
  if (const auto* o = std::get_if<SetWindowOrg>(&b)) return name + " " + point(o->origin);
  if (const auto* e = std::get_if<SetWindowExt>(&b))
    return name + " " + std::to_string(e->width) + " " + std::to_string(e->height);
  if (const auto* rd = std::get_if<RestoreDc>(&b)) return name + " " + std::to_string(rd->saved);
  if (const auto* a = std::get_if<SetTextAlign>(&b)) return name + " " + hex(a->mode, 4);
  if (const auto* m = std::get_if<SetBkMode>(&b)) return name + " " + std::to_string(m->mode);
  if (const auto* c = std::get_if<SetBkColor>(&b)) return name + " " + color(c->color);
  if (const auto* s = std::get_if<StretchDib>(&b))
    return name + " dest " + area(s->dest) + " source " + area(s->source) + " " + bitmap(s->dib) + " rop " +
           hex(s->raster_operation, 8);
  if (const auto* s = std::get_if<DibStretchBlt>(&b))
    return name + " dest " + area(s->dest) + " source " + area(s->source) + " " +
           (s->dib ? bitmap(*s->dib) : "no bitmap") + " rop " + hex(s->raster_operation, 8);
  // Reached only when no case above returned; without parameters the line is the bare name.
  std::string s = name;  // SAVEDC, EOF and the records kept as words
  for (std::uint16_t w : r.params) s += " " + std::to_string(w);
  return s;
}

}  // namespace

std::string dump(const Metafile& metafile) {
  std::ostringstream out;
  if (const auto& p = metafile.placeable)
    out << "placeable bounds " << rect(p->bounds) << " inch " << p->units_per_inch << "\n";
  const Header& h = metafile.header;
  out << "header type " << h.type << " version " << hex(h.version, 4) << " words " << h.file_words
      << " objects " << h.objects << " max_record " << h.max_record_words << "\n";
  // Made anew for each dump, so no font, colour or object carries over from one metafile to the
  // next.
  State state;
  for (const Record& r : metafile.records) out << line(r, state) << "\n";
  return out.str();
}

}  // namespace kmp27::wmf
