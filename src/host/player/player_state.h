// Internal to the player: the device context a metafile's records change as they are played, and
// the painter and caches they are played into.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <optional>
#include <vector>

#include "player/bitmap_cache.h"
#include "player/face_table.h"
#include "wmf/object_table.h"

namespace kmp27::player {

struct SessionCaches {
  FaceCache faces;
  BitmapCache bitmaps;
};

// What SAVEDC keeps and RESTOREDC brings back. The defaults are a fresh device context's.
struct DcState {
  wmf::LogFont font;
  const FaceTable* face = nullptr;  // looked up when a text first needs it
  wmf::LogPen pen{wmf::kPenSolid, 0, wmf::kBlack};
  wmf::LogBrush brush{wmf::kBrushSolid, wmf::kWhite, 0};
  QPen qt_pen;
  QBrush qt_brush;
  QPen text_pen{QColor(Qt::black)};
  QColor bk_color{Qt::white};
  bool bk_opaque = true;
  std::uint16_t text_align = 0;
  Qt::FillRule fill_rule = Qt::OddEvenFill;
  QPointF window_org;
  QSizeF window_ext;
  QPointF position;  // MOVETO's current position
  // The clip region, in the target's coordinates: one rectangle, since INTERSECTCLIPRECT only
  // narrows it and the window maps rectangles onto rectangles. Nothing: the whole target.
  std::optional<QRectF> clip;
};

struct Player {
  QPainter& painter;
  SessionCaches& caches;
  QRectF target;
  QTransform device;                          // the painter's transform before the page
  std::optional<QPainterPath> caller_clip{};  // the painter's clip before the page, in its coordinates
  double units_per_inch = wmf::kUnitsPerInch;
  DcState state{};
  std::vector<DcState> saved{};
  wmf::ObjectTable objects{};
  bool mirrored_x = false;
  bool mirrored_y = false;
  // Reused from text to text: glyph runs point at them rather than copy them.
  std::vector<quint32> glyphs{};
  std::vector<QPointF> positions{};
};

QColor qt_color(wmf::Color color);

void draw_ext_text(Player& player, const wmf::ExtTextOut& text);
void draw_text(Player& player, const wmf::TextOut& text);

}  // namespace kmp27::player
