// Internal to the player: the faces a page's fonts stand for, each with the glyph and advance of
// every Windows-1252 byte looked up once, so drawing a text asks the font nothing.
#pragma once

#include <QRawFont>
#include <array>
#include <map>
#include <string>
#include <tuple>

#include "wmf/wmf_records.h"

namespace kmp27::player {

struct FaceTable {
  QRawFont font;  // sized in the metafile's logical units
  std::array<quint32, 256> glyphs{};
  std::array<qreal, 256> advances{};
  qreal ascent = 0;  // of the Windows text cell, as GDI aligns and fills text by it
  qreal descent = 0;
  qreal underline_position = 0;  // of the line's top edge, below the baseline
  qreal line_thickness = 0;
  bool slant = false;  // italic asked for, upright face found: the player slants the glyphs
  // The horizontal scale the font record's width asks for: its width over the face's own average
  // character width (OS/2 xAvgCharWidth), as GDI reads it; 1 for a width of 0. The advances
  // above are already scaled.
  qreal stretch = 1;
};

struct FaceCache {
  std::map<std::tuple<std::string, int, int, int, bool, double>, FaceTable> tables;
};

// The face for `font` on a page of `units_per_inch` (a negative height is the character height,
// a positive one the cell height, 0 the 12-point default; a positive width narrows or widens the
// glyphs against the face's average character width). Never null: a face that cannot be
// loaded gives a table without glyphs, which draws nothing.
const FaceTable& face_table(FaceCache& cache, const wmf::LogFont& font, double units_per_inch);

}  // namespace kmp27::player
