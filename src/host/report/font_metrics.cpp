#include "report/font_metrics.h"

#include <QRawFont>
#include <QString>
#include <map>
#include <mutex>
#include <optional>

#include "fonts/font_setup.h"
#include "fonts/text_cell.h"
#include "text/cp1252.h"
#include "wmf/wmf_types.h"

namespace kmp27::report {
namespace {

constexpr int kFirstPrintable = 32;

// Occurrences per thousand characters of a to z, then of the blank.
constexpr int kLetterWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

double average_width(const FontMetrics& metrics) {
  double total = 0;
  for (int i = 0; i < 26; ++i) total += kLetterWeights[i] * metrics.advance['a' + i];
  total += kLetterWeights[26] * metrics.advance[' '];
  return total / 1000;
}

// The 256 bytes as one string of characters, control bytes as blanks, so that one call maps them
// all to glyphs: every Windows-1252 character lies in the basic plane, one UTF-16 unit each.
QString all_bytes() {
  std::string bytes(256, ' ');
  for (int b = kFirstPrintable; b < 256; ++b) bytes[b] = static_cast<char>(b);
  return QString::fromStdString(text::utf8_from_1252(bytes));
}

std::optional<FontMetrics> measure(const FontKey& key) {
  const QRawFont raw =
      fonts::layout_raw_font(key.face, key.points, key.weight, key.italic, wmf::kUnitsPerInch);
  if (!raw.isValid()) return std::nullopt;
  const QString characters = all_bytes();
  const QList<quint32> glyphs = raw.glyphIndexesForString(characters);
  if (glyphs.size() != 256) return std::nullopt;
  // Design metrics: advances scaled exactly, not rounded to whole units per glyph.
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  FontMetrics metrics;
  for (int b = 0; b < 256; ++b) metrics.advance[b] = advances[b].x();
  const fonts::TextCell cell = fonts::text_cell(raw);
  metrics.em = raw.pixelSize();
  metrics.ascent = cell.ascent;
  metrics.descent = cell.descent;
  metrics.digit_width = metrics.advance['0'];
  metrics.average_width = average_width(metrics);
  metrics.face_average_width = raw.averageCharWidth();
  return metrics;
}

}  // namespace

const FontMetrics* font_metrics(const FontKey& key) {
  static std::mutex mutex;
  static std::map<FontKey, std::optional<FontMetrics>> measured;
  const std::lock_guard lock(mutex);
  auto found = measured.find(key);
  if (found == measured.end()) found = measured.emplace(key, measure(key)).first;
  return found->second ? &*found->second : nullptr;
}

}  // namespace kmp27::report
