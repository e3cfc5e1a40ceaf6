/*
 * Replays a metafile's records in file order onto a QPainter, mapping the page's window onto the
 * target rectangle. play() finds the starting window, saves the painter and builds a Player;
 * play_record then turns a record into drawing or into a change of the device context, object
 * table or saved states. Drawing helpers take their pens and brushes from that context, so a
 * setting affects what follows it. Window and clip changes must go through apply_window and
 * apply_clip, which leave the painter on the page's transform, since shapes are drawn in the
 * records' own coordinates.
 */
#include "player/page_player.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <span>
#include <variant>

#include "player/band_fill.h"
#include "player/player_state.h"

namespace kmp27::player {
namespace {

// Pens: the line style in the low bits, end caps and joins above it.
constexpr std::uint16_t kPenStyleMask = 0x000F;
// The cap and join fields use 0 for round, so qt_pen falls back to round for that and for values
// without a constant here.
constexpr std::uint16_t kPenCapMask = 0x0F00;
constexpr std::uint16_t kPenCapSquare = 0x0100;
constexpr std::uint16_t kPenCapFlat = 0x0200;
constexpr std::uint16_t kPenJoinMask = 0xF000;
constexpr std::uint16_t kPenJoinBevel = 0x1000;
constexpr std::uint16_t kPenJoinMiter = 0x2000;
constexpr std::uint16_t kBrushHatched = 2;
constexpr std::uint16_t kBkOpaque = 2;
constexpr std::uint16_t kPolyFillWinding = 2;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;

// The extent is signed: a negative width or height means that axis runs the other way, so callers
// take the absolute value when they need a size.
struct Window {
  QPointF org;
  QSizeF ext;
};

// The window the page starts with: the placeable box, else the first window records.
std::optional<Window> first_window(const wmf::Metafile& metafile) {
  if (metafile.placeable) {
    const wmf::Rect& b = metafile.placeable->bounds;
    return Window{QPointF(b.left, b.top), QSizeF(b.right - b.left, b.bottom - b.top)};
  }
  // The first extent ends the search, and an origin counts only if it comes before that extent;
  // otherwise it is (0, 0). An origin that follows still takes effect when play_record reaches it.
  std::optional<QPointF> org;
  for (const wmf::Record& record : metafile.records) {
    if (const auto* o = std::get_if<wmf::SetWindowOrg>(&record.body); o && !org)
      org = QPointF(o->origin.x, o->origin.y);
    if (const auto* e = std::get_if<wmf::SetWindowExt>(&record.body))
      return Window{org.value_or(QPointF()), QSizeF(e->width, e->height)};
  }
  return std::nullopt;
}

QPen qt_pen(const wmf::LogPen& pen) {
  // Indexed by the style nibble, so the order matters: 5 is the pen that draws nothing. Styles 9
  // to 15 lie past the end and are also treated as no pen.
  static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                        Qt::SolidLine,   Qt::SolidLine,      Qt::DotLine};
  // A style of 0x2201, for example, splits into 1 for dashes, 0x0200 for flat caps and 0x2000 for
  // mitred joins.
  const std::uint16_t style = pen.style & kPenStyleMask;
  if (style >= std::size(styles) || styles[style] == Qt::NoPen) return QPen(Qt::NoPen);
  QPen q(qt_color(pen.color), std::abs(pen.width));  // 0: one device pixel
  q.setStyle(styles[style]);
  const std::uint16_t cap = pen.style & kPenCapMask;
  q.setCapStyle(cap == kPenCapSquare ? Qt::SquareCap : cap == kPenCapFlat ? Qt::FlatCap : Qt::RoundCap);
  const std::uint16_t join = pen.style & kPenJoinMask;
  q.setJoinStyle(join == kPenJoinBevel   ? Qt::BevelJoin
                 : join == kPenJoinMiter ? Qt::MiterJoin
                                         : Qt::RoundJoin);
  return q;
}

QBrush qt_brush(const wmf::LogBrush& brush) {
  static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                           Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  if (brush.style == wmf::kBrushSolid) return QBrush(qt_color(brush.color));
  // The hatch number indexes the table, so it is checked first. An unknown hatch or any other
  // brush style gives no brush, and the shape is only outlined.
  if (brush.style == kBrushHatched && brush.hatch < std::size(hatches))
    return QBrush(qt_color(brush.color), hatches[brush.hatch]);
  return QBrush(Qt::NoBrush);
}

QRectF rect_of(const wmf::Rect& r) {
  // Corners may come in any order; normalizing keeps the width and height from being negative.
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

QPolygonF polygon_of(const std::vector<wmf::Point>& points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const wmf::Point& point : points) polygon.append(QPointF(point.x, point.y));
  return polygon;
}

// The window onto the target, before the painter's own transform.
QTransform window_map(const Player& p) {
  const DcState& s = p.state;
  // Qt applies the last call first: a point loses the window origin, is scaled, then moves to the
  // target. With origin (100, 200), extent 1000 x 2000 and a 500 x 1000 target at (50, 60), the
  // point (300, 600) becomes (200, 400), then (100, 200), then (150, 260). Neither extent may be
  // 0, as both are divisors.
  return QTransform()
      .translate(p.target.x(), p.target.y())
      .scale(p.target.width() / s.window_ext.width(), p.target.height() / s.window_ext.height())
      .translate(-s.window_org.x(), -s.window_org.y());
}

void apply_window(Player& p) {
  // In Qt's products the left matrix acts first, so the window map runs before the caller's
  // transform. Swapping them would misplace pages on a painter that is already scaled or moved.
  p.painter.setWorldTransform(window_map(p) * p.device);
  p.mirrored_x = p.state.window_ext.width() < 0;
  p.mirrored_y = p.state.window_ext.height() < 0;
}

// The painter's clip is replaced, never added to: a file of many clip records then costs no more
// per record than one (a PDF writer would repeat every clip added before every drawing).
void apply_clip(Player& p) {
  QPainter& painter = p.painter;
  // Both clips are kept in the coordinates the painter had before the page, so the window must be
  // out of the transform while they are set. The apply_window call at the end puts it back.
  painter.setWorldTransform(p.device);
  if (p.caller_clip) painter.setClipPath(*p.caller_clip, Qt::ReplaceClip);
  // With a caller's clip, the page's rectangle can only narrow it, so the page never paints
  // outside what the caller allowed. Without one, the rectangle replaces the clip left by the
  // previous call.
  if (p.state.clip)
    painter.setClipRect(*p.state.clip, p.caller_clip ? Qt::IntersectClip : Qt::ReplaceClip);
  else if (!p.caller_clip)
    painter.setClipping(false);
  apply_window(p);
}

void intersect_clip(Player& p, const wmf::Rect& rect) {
  // Mapped with the window in force now, so a later window change does not move the clip.
  // Rectangles that do not meet leave an empty rectangle rather than no value, so the clip still
  // counts as set.
  const QRectF mapped = window_map(p).mapRect(rect_of(rect));
  p.state.clip = p.state.clip ? p.state.clip->intersected(mapped) : mapped;
  apply_clip(p);
}

// Shapes are filled with the brush (a hatch over the background colour when opaque) and outlined
// with the pen.
bool hatch_over_background(const DcState& s) {
  // What remains after solid and no brush is a hatch, whose gaps show the background colour only
  // in opaque mode.
  return s.qt_brush.style() != Qt::SolidPattern && s.qt_brush.style() != Qt::NoBrush && s.bk_opaque;
}

template <typename Draw>
void fill_and_stroke(Player& p, Draw draw) {
  // An opaque hatch calls draw twice: first without a pen in the background colour, then with the
  // real pen and brush. So draw must leave the painter's pen and brush alone and be repeatable.
  const DcState& s = p.state;
  if (hatch_over_background(s)) {
    p.painter.setPen(Qt::NoPen);
    p.painter.setBrush(s.bk_color);
    draw();
  }
  p.painter.setPen(s.qt_pen);
  p.painter.setBrush(s.qt_brush);
  draw();
}

// The polygons as one path for Qt, each closed, filled by the record's rule.
QPainterPath closed_path(std::span<const std::vector<wmf::Point>> polygons, Qt::FillRule rule) {
  // One path for all polygons lets the fill rule see them together: a square inside another is a
  // hole under the odd-even rule, but is filled under the winding rule if both run the same way.
  QPainterPath path;
  path.setFillRule(rule);
  for (const std::vector<wmf::Point>& points : polygons) {
    path.addPolygon(polygon_of(points));
    path.closeSubpath();
  }
  return path;
}

// A polygon record: drawn by Qt when it has a few points or goes to a vector device, else in
// bands, whose cost does not grow with how often its edges cross.
template <typename Draw>
void draw_polygons(Player& p, std::span<const std::vector<wmf::Point>> record_polygons, Draw draw) {
  std::size_t points = 0;
  for (const std::vector<wmf::Point>& polygon : record_polygons) points += polygon.size();
  // The points of all the record's polygons are added up, so many small ones can reach the bands
  // as well as one large one.
  if (!draws_in_bands(p.painter, points)) return fill_and_stroke(p, draw);
  std::vector<QPolygonF> polygons;
  for (const std::vector<wmf::Point>& polygon : record_polygons) polygons.push_back(polygon_of(polygon));
  const DcState& s = p.state;
  // Same order as fill_and_stroke: background, brush, then outline, so that the fill does not
  // cover the pen's inner half.
  if (hatch_over_background(s)) band_fill(p.painter, polygons, s.fill_rule, s.bk_color);
  band_fill(p.painter, polygons, s.fill_rule, s.qt_brush);
  band_stroke(p.painter, polygons, true, s.qt_pen);
}

void draw_polyline(Player& p, const QPolygonF& polyline) {
  if (!draws_in_bands(p.painter, static_cast<std::size_t>(polyline.size()))) {
    p.painter.setPen(p.state.qt_pen);
    p.painter.drawPolyline(polyline);
    return;
  }
  // The false leaves the line open, where draw_polygons passes true to join the last point to the
  // first.
  band_stroke(p.painter, {&polyline, 1}, false, p.state.qt_pen);
}

void draw_bitmap(Player& p, const wmf::Dib& dib, wmf::Area source, wmf::Area dest) {
  QImage image = bitmap_image(p.caches.bitmaps, dib, source);
  if (image.isNull() || dest.width == 0 || dest.height == 0) return;
  // A negative size means a mirrored picture. A width of -50 at x 100 flips the image left to
  // right and, once normalized, covers x 50 to 100.
  if (dest.width < 0 || dest.height < 0) image = image.mirrored(dest.width < 0, dest.height < 0);
  p.painter.drawImage(QRectF(dest.x, dest.y, dest.width, dest.height).normalized(), image);
}

void paint_area(Player& p, std::uint32_t raster_operation, wmf::Area dest) {
  const QRectF area = QRectF(dest.x, dest.y, dest.width, dest.height).normalized();
  // Operations other than these three paint nothing.
  if (raster_operation == kPatCopy) p.painter.fillRect(area, p.state.qt_brush);
  if (raster_operation == kBlackness) p.painter.fillRect(area, Qt::black);
  if (raster_operation == kWhiteness) p.painter.fillRect(area, Qt::white);
}

void select(Player& p, int index) {
  // An index without an object leaves the current selection as it was.
  const wmf::GdiObject* object = wmf::object_at(p.objects, index);
  if (object == nullptr) return;
  DcState& s = p.state;
  if (const auto* font = std::get_if<wmf::LogFont>(object)) {
    s.font = *font;
    // The face belongs to the former font; clearing it makes the next text look up the new one.
    s.face = nullptr;
  } else if (const auto* pen = std::get_if<wmf::LogPen>(object)) {
    s.pen = *pen;
    // Converted once here rather than at each shape. A change to s.pen alone would not reach the
    // drawing, which uses qt_pen.
    s.qt_pen = qt_pen(*pen);
  } else if (const auto* brush = std::get_if<wmf::LogBrush>(object)) {
    s.brush = *brush;
    s.qt_brush = qt_brush(*brush);
  } else if (const auto* other = std::get_if<wmf::CreateOtherObject>(object);
             other && (other->function == wmf::fn::kCreatePatternBrush ||
                       other->function == wmf::fn::kDibCreatePatternBrush)) {
    s.qt_brush = QBrush(Qt::NoBrush);  // pattern brushes are not drawn
  }
}

// Everything a saved state brings back is in the device context, which the painter follows: the
// reader has bounded how many there are.
void restore(Player& p, int saved) {
  const int depth = static_cast<int>(p.saved.size());
  const int keep = wmf::depth_after_restore(depth, saved);
  // An unchanged depth means there is no state to bring back; going on would read past the end of
  // the saved list.
  if (keep == depth) return;
  // Copied before the list is cut. With three states saved and keep at 1, saved[1] becomes
  // current, and both it and saved[2] are dropped.
  p.state = p.saved[keep];
  p.saved.resize(keep);
  // The painter still has the old clip and window. This sets both, and the mirror flags too,
  // through apply_window.
  apply_clip(p);
}

void play_record(Player& p, const wmf::Record& record) {
  // A reference to p.state, so assignments below change the live context, and it stays valid when
  // restore assigns a whole state.
  DcState& s = p.state;
  std::visit(
      [&](const auto& body) {
        using T = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<T, wmf::ExtTextOut>) {
          draw_ext_text(p, body);
        } else if constexpr (std::is_same_v<T, wmf::TextOut>) {
          draw_text(p, body);
        } else if constexpr (std::is_same_v<T, wmf::Rectangle>) {
          fill_and_stroke(p, [&] { p.painter.drawRect(rect_of(body.rect)); });
        } else if constexpr (std::is_same_v<T, wmf::Polygon>) {
          draw_polygons(p, {&body.points, 1},
                        [&] { p.painter.drawPolygon(polygon_of(body.points), s.fill_rule); });
        } else if constexpr (std::is_same_v<T, wmf::PolyPolygon>) {
          draw_polygons(p, body.polygons,
                        [&] { p.painter.drawPath(closed_path(body.polygons, s.fill_rule)); });
        } else if constexpr (std::is_same_v<T, wmf::Polyline>) {
          draw_polyline(p, polygon_of(body.points));
        } else if constexpr (std::is_same_v<T, wmf::MoveTo>) {
          s.position = QPointF(body.to.x, body.to.y);
        } else if constexpr (std::is_same_v<T, wmf::LineTo>) {
          const QPointF to(body.to.x, body.to.y);
          p.painter.setPen(s.qt_pen);
          p.painter.drawLine(s.position, to);
          s.position = to;
        } else if constexpr (std::is_same_v<T, wmf::StretchDib>) {
          // Here the source rows of a bottom-up bitmap count from its bottom.
          wmf::Area source = body.source;
          // In a bitmap of 100 rows, y 0 with height 20 becomes 100 - 0 - 20 = 80, the lowest 20
          // rows counted from the top. A negative height marks a top-down bitmap, whose y is kept.
          if (body.dib.height > 0) source.y = body.dib.height - source.y - source.height;
          if (body.raster_operation == wmf::kSrcCopy) draw_bitmap(p, body.dib, source, body.dest);
        } else if constexpr (std::is_same_v<T, wmf::DibStretchBlt>) {
          if (!body.dib) {
            // Without a bitmap the operation can only use the brush or a fixed colour.
            paint_area(p, body.raster_operation, body.dest);
          } else if (body.raster_operation == wmf::kSrcCopy) {
            draw_bitmap(p, *body.dib, body.source, body.dest);
          }
        } else if constexpr (std::is_same_v<T, wmf::CreateFontIndirect> ||
                             std::is_same_v<T, wmf::CreatePenIndirect> ||
                             std::is_same_v<T, wmf::CreateBrushIndirect> ||
                             std::is_same_v<T, wmf::CreateOtherObject>) {
          wmf::add_object(p.objects, *wmf::created_object(record.body));
        } else if constexpr (std::is_same_v<T, wmf::SelectObject>) {
          select(p, body.index);
        } else if constexpr (std::is_same_v<T, wmf::DeleteObject>) {
          // Selecting copied the object into the state, so deleting one that is still selected
          // does not change what is drawn next.
          wmf::delete_object(p.objects, body.index);
        } else if constexpr (std::is_same_v<T, wmf::SaveDc>) {
          p.saved.push_back(s);
        } else if constexpr (std::is_same_v<T, wmf::RestoreDc>) {
          restore(p, body.saved);
        } else if constexpr (std::is_same_v<T, wmf::SetWindowOrg>) {
          s.window_org = QPointF(body.origin.x, body.origin.y);
          apply_window(p);
        } else if constexpr (std::is_same_v<T, wmf::SetWindowExt>) {
          // window_map divides by both values, so a zero must not reach the state; the former
          // extent stays.
          if (body.width == 0 || body.height == 0) return;  // refused by a device too
          s.window_ext = QSizeF(body.width, body.height);
          apply_window(p);
        } else if constexpr (std::is_same_v<T, wmf::SetTextAlign>) {
          s.text_align = body.mode;
        } else if constexpr (std::is_same_v<T, wmf::SetTextColor>) {
          s.text_pen = QPen(qt_color(body.color));
        } else if constexpr (std::is_same_v<T, wmf::SetBkMode>) {
          s.bk_opaque = body.mode == kBkOpaque;
        } else if constexpr (std::is_same_v<T, wmf::SetBkColor>) {
          s.bk_color = qt_color(body.color);
        } else if constexpr (std::is_same_v<T, std::monostate>) {
          if (record.function == wmf::fn::kSetPolyFillMode && !record.params.empty())
            s.fill_rule = record.params[0] == kPolyFillWinding ? Qt::WindingFill : Qt::OddEvenFill;
          // The parameters come in reverse order, bottom first: 400, 300, 200, 100 mean left 100,
          // top 200, right 300, bottom 400. The cast restores the sign, so 0xFFF6 is -10.
          if (record.function == wmf::fn::kIntersectClipRect && record.params.size() >= 4) {
            const auto word = [&](int i) { return static_cast<std::int16_t>(record.params[i]); };
            intersect_clip(p, wmf::Rect{word(3), word(2), word(1), word(0)});
          }
        }
      },
      record.body);
}

}  // namespace

QColor qt_color(wmf::Color color) {
  return QColor(wmf::red(color), wmf::green(color), wmf::blue(color));
}

Session::Session() : caches_(std::make_unique<SessionCaches>()) {}
// Defined here because the header only declares SessionCaches, and unique_ptr needs the complete
// type to delete it.
Session::~Session() = default;

QSizeF page_inches(const wmf::Metafile& metafile) {
  if (metafile.placeable) {
    const wmf::Rect& b = metafile.placeable->bounds;
    const double upi = metafile.placeable->units_per_inch;
    // A box 8500 units wide at 1000 units per inch gives 8.5 inches; the absolute value makes a
    // mirrored box measure the same.
    return QSizeF(std::abs(b.right - b.left) / upi, std::abs(b.bottom - b.top) / upi);
  }
  const std::optional<Window> window = first_window(metafile);
  if (!window) return {};
  return QSizeF(std::abs(window->ext.width()), std::abs(window->ext.height())) / wmf::kUnitsPerInch;
}

std::string play(const wmf::Metafile& metafile, QPainter& painter, const QRectF& target, Session& session) {
  if (!painter.isActive()) return "no se está dibujando en ningún dispositivo";
  const std::optional<Window> window = first_window(metafile);
  if (!window)
    return "la página no tiene tamaño: no lo dan ni un encabezado colocable ni la extensión de la ventana";
  if (window->ext.width() == 0 || window->ext.height() == 0) return "la ventana de la página está vacía";
  painter.save();
  // The transform is taken before apply_window changes it, because each later window is combined
  // with this one.
  Player p{painter, session.caches(), target, painter.worldTransform()};
  // Read while the caller's transform is still set, which puts the path in the coordinates
  // apply_clip uses.
  if (painter.hasClipping()) p.caller_clip = painter.clipPath();
  if (metafile.placeable) p.units_per_inch = metafile.placeable->units_per_inch;
  p.state.window_org = window->org;
  p.state.window_ext = window->ext;
  // The context's Qt pen and brush do not follow from its default pen and brush by themselves;
  // shapes drawn before any selection need them converted here.
  p.state.qt_pen = qt_pen(p.state.pen);
  p.state.qt_brush = qt_brush(p.state.brush);
  apply_window(p);
  for (const wmf::Record& record : metafile.records) play_record(p, record);
  // Undoes the transform, clip, pen and brush changes made since the save above. The returns
  // before that save need no restore.
  painter.restore();
  return {};
}

}  // namespace kmp27::player
