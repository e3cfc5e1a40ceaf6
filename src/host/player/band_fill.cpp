#include "player/band_fill.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kmp27::player {
namespace {

// Qt draws shapes of up to this many points: boxes, triangles, arrows keep its pixels, and its worst
// case at 8 points (a star whose edges all cross near one point, page-sized at 150 dpi) is 4 ms
// filled and 17 ms outlined by a wide pen, near what this rasteriser spends sweeping the same
// page-sized box (3 ms). Past it Qt's cost grows with the crossings: 20 ms and 70 ms at 16 points,
// 0.1 s and 0.26 s at 32, then about 6 ms more for each point.
constexpr std::size_t kQtPointsAtMost = 8;

// Cells of one band: 1 MiB of coverage, 1 MiB of colour, whatever the target's size.
constexpr int kBandCells = 1 << 18;

// A piece of an edge in the pixels of the region drawn, top to bottom, within its width.
struct Edge {
  double x0, y0, x1, y1;
  float direction;  // +1 where the edge runs down, -1 up: what the fill rules count
};

// The part of the edge from a to b left of the region runs down its left side instead; the part
// right of it is dropped, since coverage only carries to the right.
void add_edge(std::vector<Edge>& edges, QPointF a, QPointF b, double width) {
  if (a.y() == b.y() || !std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
  double cuts[4] = {0, 0, 0, 1};
  int count = 1;
  for (const double side : {0.0, width}) {
    const double t = (side - a.x()) / (b.x() - a.x());
    if (t > 0 && t < 1) cuts[count++] = t;
  }
  cuts[count] = 1;
  if (count == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  for (int i = 0; i < count; ++i) {
    const QPointF p = a + (b - a) * cuts[i];
    const QPointF q = a + (b - a) * cuts[i + 1];
    const double middle = (p.x() + q.x()) / 2;
    if (middle > width || p.y() == q.y()) continue;
    const double px = middle < 0 ? 0 : std::clamp(p.x(), 0.0, width);
    const double qx = middle < 0 ? 0 : std::clamp(q.x(), 0.0, width);
    if (p.y() < q.y())
      edges.push_back(Edge{px, p.y(), qx, q.y(), 1});
    else
      edges.push_back(Edge{qx, q.y(), px, p.y(), -1});
  }
}

// Adds the coverage of a piece of edge within one row, from x to next, `d` of the row's height
// (signed): the cells it crosses get the area to their right, as differences that a sweep from
// the left sums into each pixel's coverage. `row` holds at least ceil(max(x, next)) + 2 cells.
void add_to_row(float* row, double x, double next, double d) {
  const double x0 = std::min(x, next);
  const double x1 = std::max(x, next);
  const double x0_floor = std::floor(x0);
  const int x0i = static_cast<int>(x0_floor);
  const double x1_ceil = std::ceil(x1);
  const int x1i = static_cast<int>(x1_ceil);
  if (x1i <= x0i + 1) {
    const double middle = (x + next) / 2 - x0_floor;
    row[x0i] += static_cast<float>(d - d * middle);
    row[x0i + 1] += static_cast<float>(d * middle);
    return;
  }
  const double s = 1 / (x1 - x0);
  const double x0f = x0 - x0_floor;
  const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
  const double x1f = x1 - x1_ceil + 1;
  const double am = 0.5 * s * x1f * x1f;
  row[x0i] += static_cast<float>(d * a0);
  if (x1i == x0i + 2) {
    row[x0i + 1] += static_cast<float>(d * (1 - a0 - am));
  } else {
    const double a1 = s * (1.5 - x0f);
    row[x0i + 1] += static_cast<float>(d * (a1 - a0));
    const auto step = static_cast<float>(d * s);
    for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += step;
    const double a2 = a1 + (x1i - x0i - 3) * s;
    row[x1i - 1] += static_cast<float>(d * (1 - a2 - am));
  }
  row[x1i] += static_cast<float>(d * am);
}

// The edge's rows within the band from `top` (inclusive) to `bottom`.
void add_to_band(const Edge& e, int top, int bottom, float* cells, int stride, double width) {
  const double dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
  const int first = std::max(top, static_cast<int>(std::floor(e.y0)));
  const int last = std::min(bottom, static_cast<int>(std::ceil(e.y1)));
  double x = std::clamp(e.x0 + (std::max<double>(first, e.y0) - e.y0) * dxdy, 0.0, width);
  for (int y = first; y < last; ++y) {
    const double dy = std::min<double>(y + 1, e.y1) - std::max<double>(y, e.y0);
    const double next = std::clamp(x + dxdy * dy, 0.0, width);
    add_to_row(cells + std::size_t(y - top) * stride, x, next, dy * e.direction);
    x = next;
  }
}

// A pixel's share of the shape from its summed coverage: the winding rule counts any turn around
// it, the odd-even rule only odd ones.
float coverage(float sum, bool winding) {
  float a = std::abs(sum);
  if (a <= 1) return a;
  if (winding) return 1;
  a = std::fmod(a, 2.0f);
  return a > 1 ? 2 - a : a;
}

// Where the shape can draw, in the device's pixels: the device, its clip and the shape's box.
QRect region_of(const QPainter& painter, const std::vector<QPolygonF>& polygons) {
  const QPaintDevice& device = *painter.device();
  const double ratio = device.devicePixelRatio();
  QRectF area(0, 0, device.width() * ratio, device.height() * ratio);
  if (painter.hasClipping()) area &= painter.deviceTransform().mapRect(painter.clipBoundingRect());
  QRectF box;
  for (const QPolygonF& polygon : polygons) box |= polygon.boundingRect();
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

}  // namespace

bool draws_in_bands(const QPainter& painter, std::size_t points) {
  return points > kQtPointsAtMost && painter.paintEngine() != nullptr &&
         painter.paintEngine()->type() == QPaintEngine::Raster;
}

void band_fill(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return;
  const std::vector<QPolygonF> polygons = [&] {
    const QList<QPolygonF> list = path.toSubpathPolygons(painter.deviceTransform());
    return std::vector<QPolygonF>(list.begin(), list.end());
  }();
  const QRect region = region_of(painter, polygons);
  if (region.isEmpty()) return;
  const double width = region.width();
  std::vector<Edge> edges;
  for (const QPolygonF& polygon : polygons)
    for (qsizetype i = 0; i < polygon.size(); ++i)
      add_edge(edges, polygon[i] - region.topLeft(), polygon[(i + 1) % polygon.size()] - region.topLeft(),
               width);
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  const bool winding = path.fillRule() == Qt::WindingFill;
  const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
  const int stride = region.width() + 2;
  const int rows = std::clamp(kBandCells / stride, 1, region.height());
  std::vector<float> cells(std::size_t(stride) * rows);
  QImage mask(region.width(), rows, QImage::Format_Alpha8);
  QImage layer(region.width(), rows, QImage::Format_ARGB32_Premultiplied);
  std::vector<const Edge*> active;
  std::size_t next = 0;
  for (int top = 0; top < region.height(); top += rows) {
    const int bottom = std::min(top + rows, region.height());
    while (next < edges.size() && edges[next].y0 < bottom) active.push_back(&edges[next++]);
    std::fill(cells.begin(), cells.end(), 0.0f);
    for (const Edge* e : active) add_to_band(*e, top, bottom, cells.data(), stride, width);
    std::erase_if(active, [&](const Edge* e) { return e->y1 <= bottom; });
    uchar inked = 0;
    for (int y = 0; y < rows; ++y) {
      const float* row = cells.data() + std::size_t(y) * stride;
      uchar* alpha = mask.scanLine(y);
      float sum = 0;
      for (int x = 0; x < region.width(); ++x) {
        sum += row[x];
        const float c = coverage(sum, winding);
        alpha[x] = smooth ? static_cast<uchar>(c * 255 + 0.5f) : c >= 0.5f ? 255 : 0;
        inked |= alpha[x];
      }
    }
    if (inked != 0) draw_band(painter, brush, mask, layer, region.topLeft() + QPoint(0, top));
  }
}

void band_stroke(QPainter& painter, const QPainterPath& path, const QPen& pen) {
  if (pen.style() == Qt::NoPen) return;
  // The larger scale of the two axes, as Qt measures a pen it may draw as a line.
  const QTransform& t = painter.deviceTransform();
  const double scale =
      std::sqrt(std::max(t.m11() * t.m11() + t.m21() * t.m21(), t.m12() * t.m12() + t.m22() * t.m22()));
  if (pen.isCosmetic() || pen.widthF() * scale <= 1) {
    painter.strokePath(path, pen);
    return;
  }
  band_fill(painter, QPainterPathStroker(pen).createStroke(path), pen.brush());
}

}  // namespace kmp27::player
