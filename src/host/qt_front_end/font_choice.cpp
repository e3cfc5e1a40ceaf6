/*
 * Converts a font between the packed numbers of the settings and Qt's own objects, in both
 * directions. The style number carries the weight in its low part and three flag bits above it, so
 * packing is a sum and unpacking a remainder and bit tests.
 */
#include "qt_front_end/font_choice.h"

#include <QStringList>
#include <algorithm>

#include "qt_front_end/window_text.h"

namespace kmp27::qt_front_end {
namespace {

constexpr std::int32_t kItalic = 4096, kUnderline = 8192, kStrikeout = 16384;

}  // namespace

QFont qt_font(const frontend::FontChoice& choice) {
  QFont font(window_text(choice.face));
  // Qt refuses a point size of zero or less, so the smallest size passed on is 1.
  font.setPointSize(std::max(1, choice.size));
  // A style of 4796 leaves 700 here, and its 4096 bit makes the font italic.
  const std::int32_t weight = choice.style % kItalic;
  font.setWeight(static_cast<QFont::Weight>(weight == 0 ? 400 : std::clamp(weight, 100, 900)));
  font.setItalic((choice.style & kItalic) != 0);
  font.setUnderline((choice.style & kUnderline) != 0);
  font.setStrikeOut((choice.style & kStrikeout) != 0);
  return font;
}

QColor qt_color(std::int32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

std::int32_t bgr_value(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

std::int32_t style_value(const QFont& font) {
  // Qt weights end at 1000, below 4096, so the sum never spills into the flag bits.
  return static_cast<std::int32_t>(font.weight()) + (font.italic() ? kItalic : 0) +
         (font.underline() ? kUnderline : 0) + (font.strikeOut() ? kStrikeout : 0);
}

frontend::FontChoice font_choice(const QFont& font, const QColor& color) {
  return {.face = {}, .size = font.pointSize(), .color = bgr_value(color), .style = style_value(font)};
}

QString font_summary(const QFont& font) {
  QStringList parts{QStringLiteral("%1 %2 pt").arg(font.family()).arg(font.pointSize())};
  if (font.weight() >= QFont::Bold) parts << QStringLiteral("negrita");
  if (font.italic()) parts << QStringLiteral("cursiva");
  if (font.underline()) parts << QStringLiteral("subrayada");
  if (font.strikeOut()) parts << QStringLiteral("tachada");
  return parts.join(QStringLiteral(", "));
}

}  // namespace kmp27::qt_front_end
