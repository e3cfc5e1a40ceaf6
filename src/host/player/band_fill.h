// Internal to the player: fills and strokes of many points on a raster device (a PNG, the
// preview) at a cost in proportion to their points and to the pixels they cover, however their
// edges cross. Qt's own rasterisers, with antialiasing or without, slow down with the number of
// crossings (a star of 2,000 points took 14 s); this one adds each edge's coverage into rows of a
// band of the target and sweeps each row once, as the smooth rasterisers of font renderers do.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cstddef>
#include <span>

namespace kmp27::player {

// Whether a shape of `points` points goes through band_fill() and band_stroke() rather than Qt:
// only on raster devices, and only above a few points, so that the triangles and boxes of
// ordinary pages keep Qt's pixels.
bool draws_in_bands(const QPainter& painter, std::size_t points);

// Fills the polygons (in the painter's coordinates, each closed) by `rule` with `brush` under the
// painter's transform and clip, antialiased when the painter is.
void band_fill(QPainter& painter, std::span<const QPolygonF> polygons, Qt::FillRule rule,
               const QBrush& brush);

// Outlines the polygons, each closed or each open, with `pen`: a pen of at most one device pixel
// through Qt's line drawing (its cost is already in proportion to the length), a wider one as the
// fill of its outline.
void band_stroke(QPainter& painter, std::span<const QPolygonF> polygons, bool closed, const QPen& pen);

}  // namespace kmp27::player
