#include "player/band_fill.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace kmp27::player {
namespace {

// Qt draws shapes of up to this many points: boxes, triangles, arrows keep its pixels, and its worst
// case at 8 points (a star whose edges all cross near one point, page-sized at 150 dpi) is 4 ms
// filled and 17 ms outlined by a wide pen, near what this rasteriser spends sweeping the same
// page-sized box (3 ms). Past it Qt's cost grows with the crossings: 20 ms and 70 ms at 16 points,
// 0.1 s and 0.26 s at 32, then about 6 ms more for each point.
constexpr std::size_t kQtPointsAtMost = 8;

// Cells of one band, whatever the target's size: 512 KiB of coverage, which the processor keeps
// at hand while every edge adds to it, and half as much of colour. Coverage is summed in doubles,
// which keep the parity of a winding number in the millions that a page at the limit can make.
constexpr int kBandCells = 1 << 16;

// Adds the coverage of a piece of edge within one row, from x to next (both at least 0), `d` of
// the row's height (signed): the cells it crosses get the area to their right, as differences
// that a sweep from the left sums into each pixel's coverage. `row` holds at least
// ceil(max(x, next)) + 2 cells.
void add_to_row(double* row, double x, double next, double d) {
  const double x0 = std::min(x, next);
  const double x1 = std::max(x, next);
  const int x0i = static_cast<int>(x0);
  const int x1i = static_cast<int>(x1) + (x1 > static_cast<int>(x1) ? 1 : 0);
  if (x1i <= x0i + 1) {
    const double middle = (x + next) / 2 - x0i;
    row[x0i] += d - d * middle;
    row[x0i + 1] += d * middle;
    return;
  }
  const double s = 1 / (x1 - x0);
  const double x0f = x0 - x0i;
  const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
  const double x1f = x1 - x1i + 1;
  const double am = 0.5 * s * x1f * x1f;
  row[x0i] += d * a0;
  if (x1i == x0i + 2) {
    row[x0i + 1] += d * (1 - a0 - am);
  } else {
    const double a1 = s * (1.5 - x0f);
    row[x0i + 1] += d * (a1 - a0);
    const double step = d * s;
    for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += step;
    const double a2 = a1 + (x1i - x0i - 3) * s;
    row[x1i - 1] += d * (1 - a2 - am);
  }
  row[x1i] += d * am;
}

// One band of rows of the region drawn, `top` (inclusive) to `bottom`, in the region's pixels.
struct Band {
  double* cells;
  int stride;
  int top;
  int bottom;
  double width;
};

// A piece of edge from a to b within the band's width, a above b, `direction` +1 where the edge
// runs down and -1 up: what the fill rules count.
void add_piece(const Band& band, QPointF a, QPointF b, double direction) {
  const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
  const int first = std::max(band.top, static_cast<int>(std::floor(a.y())));
  const int last = std::min(band.bottom, static_cast<int>(std::ceil(b.y())));
  double x = std::clamp(a.x() + (std::max<double>(first, a.y()) - a.y()) * dxdy, 0.0, band.width);
  for (int y = first; y < last; ++y) {
    const double dy = std::min<double>(y + 1, b.y()) - std::max<double>(y, a.y());
    const double next = std::clamp(x + dxdy * dy, 0.0, band.width);
    add_to_row(band.cells + std::size_t(y - band.top) * band.stride, x, next, dy * direction);
    x = next;
  }
}

// The edge from a to b, in the region's pixels, where it crosses the band. The part left of the
// region runs down its left side instead; the part right of it is dropped, since coverage only
// carries to the right.
void add_edge(const Band& band, QPointF a, QPointF b) {
  if (std::min(a.y(), b.y()) >= band.bottom || std::max(a.y(), b.y()) <= band.top || a.y() == b.y()) return;
  double cuts[4] = {0, 0, 0, 1};
  int count = 1;
  for (const double side : {0.0, band.width}) {
    const double t = (side - a.x()) / (b.x() - a.x());
    if (t > 0 && t < 1) cuts[count++] = t;
  }
  cuts[count] = 1;
  if (count == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  for (int i = 0; i < count; ++i) {
    QPointF p = a + (b - a) * cuts[i];
    QPointF q = a + (b - a) * cuts[i + 1];
    const double middle = (p.x() + q.x()) / 2;
    if (middle > band.width || p.y() == q.y()) continue;
    p.setX(middle < 0 ? 0 : std::clamp(p.x(), 0.0, band.width));
    q.setX(middle < 0 ? 0 : std::clamp(q.x(), 0.0, band.width));
    if (p.y() < q.y())
      add_piece(band, p, q, 1);
    else
      add_piece(band, q, p, -1);
  }
}

// A pixel's share of the shape from its summed coverage: the winding rule counts any turn around
// it, the odd-even rule only odd ones.
double coverage(double sum, bool winding) {
  double a = std::abs(sum);
  if (a <= 1) return a;
  if (winding) return 1;
  a = std::fmod(a, 2.0);
  return a > 1 ? 2 - a : a;
}

// Where the shape can draw, in the device's pixels: the device, its clip and the shape's box.
QRect region_of(const QPainter& painter, std::span<const QPolygonF> polygons, const QTransform& to_device) {
  const QPaintDevice& device = *painter.device();
  const double ratio = device.devicePixelRatio();
  QRectF area(0, 0, device.width() * ratio, device.height() * ratio);
  if (painter.hasClipping()) area &= painter.deviceTransform().mapRect(painter.clipBoundingRect());
  QRectF box;
  for (const QPolygonF& polygon : polygons) box |= to_device.mapRect(polygon.boundingRect());
  area &= box;
  if (area.isEmpty()) return {};
  return QRect(
      QPoint(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top()))),
      QPoint(static_cast<int>(std::ceil(area.right())) - 1, static_cast<int>(std::ceil(area.bottom())) - 1));
}

// The band's coverage drawn with the brush through the painter's clip: the brush fills a layer of
// the band's size as it would fill the device (hatches lie on the device's pixels, as in Qt's own
// fills), and the coverage becomes the layer's alpha.
void draw_band(QPainter& painter, const QBrush& brush, const QImage& mask, QImage& layer, QPoint at) {
  const double ratio = painter.device()->devicePixelRatio();
  layer.setDevicePixelRatio(1);
  {
    QPainter on_layer(&layer);
    on_layer.setCompositionMode(QPainter::CompositionMode_Source);
    on_layer.setBrushOrigin(-at);
    on_layer.fillRect(layer.rect(), brush);
    on_layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    on_layer.drawImage(0, 0, mask);
  }
  layer.setDevicePixelRatio(ratio);
  painter.save();
  painter.resetTransform();
  painter.drawImage(QPointF(at) / ratio, layer);
  painter.restore();
}

// The polygons mapped by `to_device` onto the device's pixels, band after band: each band's edges
// are taken again from the points, so nothing beyond the band is held.
void fill(QPainter& painter, std::span<const QPolygonF> polygons, const QTransform& to_device,
          Qt::FillRule rule, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return;
  const QRect region = region_of(painter, polygons, to_device);
  if (region.isEmpty()) return;
  const QTransform to_region = to_device * QTransform::fromTranslate(-region.left(), -region.top());
  const bool winding = rule == Qt::WindingFill;
  const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
  const int stride = region.width() + 2;
  const int rows = std::clamp(kBandCells / stride, 1, region.height());
  std::vector<double> cells(std::size_t(stride) * rows);
  QImage mask(region.width(), rows, QImage::Format_Alpha8);
  QImage layer(region.width(), rows, QImage::Format_ARGB32_Premultiplied);
  for (int top = 0; top < region.height(); top += rows) {
    const Band band{cells.data(), stride, top, std::min(top + rows, region.height()), double(region.width())};
    std::fill(cells.begin(), cells.end(), 0.0);
    for (const QPolygonF& polygon : polygons) {
      if (polygon.isEmpty()) continue;
      QPointF from = to_region.map(polygon.back());
      for (const QPointF& point : polygon) {
        const QPointF to = to_region.map(point);
        add_edge(band, from, to);
        from = to;
      }
    }
    uchar inked = 0;
    for (int y = 0; y < rows; ++y) {
      const double* row = cells.data() + std::size_t(y) * stride;
      uchar* alpha = mask.scanLine(y);
      double sum = 0;
      for (int x = 0; x < region.width(); ++x) {
        sum += row[x];
        const double c = coverage(sum, winding);
        alpha[x] = smooth ? static_cast<uchar>(c * 255 + 0.5) : c >= 0.5 ? 255 : 0;
        inked |= alpha[x];
      }
    }
    if (inked != 0) draw_band(painter, brush, mask, layer, region.topLeft() + QPoint(0, top));
  }
}

}  // namespace

bool draws_in_bands(const QPainter& painter, std::size_t points) {
  return points > kQtPointsAtMost && painter.paintEngine() != nullptr &&
         painter.paintEngine()->type() == QPaintEngine::Raster;
}

void band_fill(QPainter& painter, std::span<const QPolygonF> polygons, Qt::FillRule rule,
               const QBrush& brush) {
  fill(painter, polygons, painter.deviceTransform(), rule, brush);
}

void band_stroke(QPainter& painter, std::span<const QPolygonF> polygons, bool closed, const QPen& pen) {
  if (pen.style() == Qt::NoPen) return;
  // The larger scale of the two axes, as Qt measures a pen it may draw as a line.
  const QTransform t = painter.deviceTransform();
  const double scale =
      std::sqrt(std::max(t.m11() * t.m11() + t.m21() * t.m21(), t.m12() * t.m12() + t.m22() * t.m22()));
  if (pen.isCosmetic() || pen.widthF() * scale <= 1) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& polygon : polygons) {
      if (closed)
        painter.drawPolygon(polygon);
      else
        painter.drawPolyline(polygon);
    }
    return;
  }
  QPainterPath path;
  for (const QPolygonF& polygon : polygons) {
    path.addPolygon(polygon);
    if (closed) path.closeSubpath();
  }
  const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
  const QList<QPolygonF> outlines = outline.toSubpathPolygons(t);
  fill(painter, outlines, QTransform(), outline.fillRule(), pen.brush());
}

}  // namespace kmp27::player
