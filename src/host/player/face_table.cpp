#include "player/face_table.h"

#include <QString>
#include <algorithm>

#include "fonts/font_setup.h"
#include "fonts/text_cell.h"
#include "text/cp1252.h"

namespace kmp27::player {
namespace {

constexpr int kFirstPrintable = 32;
constexpr double kDefaultPoints = 12;

// The 256 bytes as one string, control bytes as blanks: one lookup maps them all, every
// Windows-1252 character being one UTF-16 unit.
const QString& all_bytes() {
  static const QString characters = [] {
    std::string bytes(256, ' ');
    for (int b = kFirstPrintable; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return QString::fromStdString(text::utf8_from_1252(bytes));
  }();
  return characters;
}

QRawFont sized_font(const wmf::LogFont& font, double units_per_inch) {
  const auto at_em = [&](double em) {
    return fonts::layout_raw_font(font.face, em * 72 / units_per_inch, font.weight, font.italic,
                                  units_per_inch);
  };
  if (font.height == 0) return at_em(kDefaultPoints * units_per_inch / 72);
  if (font.height < 0) return at_em(-double(font.height));
  // A cell height holds the Windows ascent and descent: the em is that much smaller.
  QRawFont cell = at_em(font.height);
  const fonts::TextCell extent = fonts::text_cell(cell);
  if (cell.isValid() && extent.ascent + extent.descent > 0)
    cell.setPixelSize(double(font.height) * font.height / (extent.ascent + extent.descent));
  return cell;
}

FaceTable build(const wmf::LogFont& font, double units_per_inch) {
  FaceTable table;
  table.font = sized_font(font, units_per_inch);
  if (!table.font.isValid()) return table;
  const QList<quint32> glyphs = table.font.glyphIndexesForString(all_bytes());
  if (glyphs.size() != 256) {
    table.font = QRawFont();
    return table;
  }
  if (font.width > 0 && table.font.averageCharWidth() > 0)
    table.stretch = font.width / table.font.averageCharWidth();
  const QList<QPointF> advances = table.font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  for (int b = 0; b < 256; ++b) {
    table.glyphs[b] = glyphs[b];
    table.advances[b] = advances[b].x() * table.stretch;
  }
  const fonts::TextCell cell = fonts::text_cell(table.font);
  table.ascent = cell.ascent;
  table.descent = cell.descent;
  table.line_thickness =
      table.font.lineThickness() > 0 ? table.font.lineThickness() : table.font.pixelSize() / 20;
  // Qt gives the line's centre, which some faces put on the baseline: keep the line under it.
  table.underline_position =
      std::max(table.font.underlinePosition() - table.line_thickness / 2, table.line_thickness / 2);
  // The raw font says italic whenever italic was asked for; the face's style name tells whether
  // the file itself slants.
  if (font.italic) {
    const QString style = fonts::layout_font(font.face, 12, font.weight, true).styleName();
    table.slant =
        !style.contains("Italic", Qt::CaseInsensitive) && !style.contains("Oblique", Qt::CaseInsensitive);
  }
  return table;
}

}  // namespace

const FaceTable& face_table(FaceCache& cache, const wmf::LogFont& font, double units_per_inch) {
  const auto key =
      std::tuple(font.face, font.height, std::max(font.width, 0), font.weight, font.italic, units_per_inch);
  auto found = cache.tables.find(key);
  if (found == cache.tables.end()) found = cache.tables.emplace(key, build(font, units_per_inch)).first;
  return found->second;
}

}  // namespace kmp27::player
