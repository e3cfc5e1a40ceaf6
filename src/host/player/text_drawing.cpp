// Texts as GDI draws them: from the reference point by the text-align flags, each byte one glyph
// placed by the record's advances (else the face's), on an opaque background when asked, clipped
// to the record's rectangle when asked.
#include <QGlyphRun>
#include <span>
#include <string_view>

#include "player/player_state.h"

namespace kmp27::player {
namespace {

constexpr std::uint16_t kUpdateCp = 0x0001;
constexpr std::uint16_t kHorizontal = 0x0006;
constexpr std::uint16_t kRight = 0x0002;
constexpr std::uint16_t kCenter = 0x0006;
constexpr std::uint16_t kVertical = 0x0018;
constexpr std::uint16_t kBottom = 0x0008;
constexpr std::uint16_t kBaseline = 0x0018;
constexpr qreal kSlant = -0.2;

struct TextRecord {
  wmf::Point at;
  std::string_view bytes;
  std::span<const int> dx;
  std::uint16_t options = 0;
  std::optional<wmf::Rect> rect;
};

QRectF rect_of(const wmf::Rect& r) {
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

const FaceTable& face(Player& p) {
  if (p.state.face == nullptr) p.state.face = &face_table(p.caches.faces, p.state.font, p.units_per_inch);
  return *p.state.face;
}

// Fills the glyph and position buffers, positions from the start of the baseline; the width.
// Blanks, and the control bytes drawn as blanks, only move the pen: a blank glyph in a PDF would
// read back as a tab, since Qt's PDF writer names each glyph by the lowest character that maps to
// it and its font engine maps the tab to the blank's glyph; left out, the gap reads back as the
// blank it is.
qreal lay_out(Player& p, const FaceTable& f, const TextRecord& text) {
  p.glyphs.clear();
  p.positions.clear();
  qreal x = 0;
  for (std::size_t i = 0; i < text.bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text.bytes[i]);
    if (byte > ' ') {
      p.glyphs.push_back(f.glyphs[byte]);
      // In the glyphs' own width, which draw_run scales to the record's.
      p.positions.emplace_back(x / f.stretch, 0);
    }
    x += text.dx.empty() ? f.advances[byte] : text.dx[i];
  }
  return x;
}

// Background, glyphs and decorations of a text whose baseline starts at `origin`.
void draw_run(Player& p, const FaceTable& f, QPointF origin, qreal width) {
  const DcState& s = p.state;
  if (s.bk_opaque)
    p.painter.fillRect(QRectF(origin.x(), origin.y() - f.ascent, width, f.ascent + f.descent), s.bk_color);
  if (!p.glyphs.empty()) {
    QGlyphRun run;
    run.setRawFont(f.font);
    run.setRawData(p.glyphs.data(), p.positions.data(), static_cast<int>(p.glyphs.size()));
    p.painter.setPen(s.text_pen);
    if (f.slant || f.stretch != 1) {
      p.painter.save();
      p.painter.translate(origin);
      p.painter.scale(f.stretch, 1);
      if (f.slant) p.painter.shear(kSlant, 0);
      p.painter.drawGlyphRun(QPointF(), run);
      p.painter.restore();
    } else {
      p.painter.drawGlyphRun(origin, run);
    }
  }
  const QColor color = s.text_pen.color();
  if (s.font.underline)
    p.painter.fillRect(QRectF(origin.x(), origin.y() + f.underline_position, width, f.line_thickness), color);
  if (s.font.strikeout)
    p.painter.fillRect(
        QRectF(origin.x(), origin.y() - f.ascent / 3 - f.line_thickness / 2, width, f.line_thickness), color);
}

void draw(Player& p, const TextRecord& text) {
  const DcState& s = p.state;
  if ((text.options & wmf::kEtoOpaque) && text.rect) p.painter.fillRect(rect_of(*text.rect), s.bk_color);
  if (text.bytes.empty()) return;
  const FaceTable& f = face(p);
  if (!f.font.isValid()) return;
  const qreal width = lay_out(p, f, text);

  const bool from_position = s.text_align & kUpdateCp;
  const QPointF at = from_position ? s.position : QPointF(text.at.x, text.at.y);
  QPointF start(0, 0);  // of the baseline, from `at`, along the text's direction
  if ((s.text_align & kHorizontal) == kCenter) {
    start.rx() = -width / 2;
  } else if ((s.text_align & kHorizontal) == kRight) {
    start.rx() = -width;
  }
  if ((s.text_align & kVertical) == kBottom) {
    start.ry() = -f.descent;
  } else if ((s.text_align & kVertical) != kBaseline) {
    start.ry() = f.ascent;
  }

  const bool upright = s.font.escapement == 0 && !p.mirrored_x && !p.mirrored_y;
  const bool clipped = (text.options & wmf::kEtoClipped) && text.rect;
  bool clip = clipped;
  if (clipped && upright) {
    const QPointF o = at + start;
    const QRectF ink(o.x(), o.y() - f.ascent, width, f.ascent + f.descent);
    clip = !rect_of(*text.rect).contains(ink.normalized());
  }
  if (clip || !upright) p.painter.save();
  if (clip) p.painter.setClipRect(rect_of(*text.rect), Qt::IntersectClip);
  if (upright) {
    draw_run(p, f, at + start, width);
  } else {
    // Text stays readable on a mirrored window and turns by its escapement, as on a device.
    p.painter.translate(at);
    p.painter.rotate(-s.font.escapement / 10.0);
    p.painter.scale(p.mirrored_x ? -1 : 1, p.mirrored_y ? -1 : 1);
    draw_run(p, f, start, width);
  }
  if (clip || !upright) p.painter.restore();

  if (from_position && (s.text_align & kHorizontal) != kCenter) {
    const qreal direction = p.mirrored_x ? -1 : 1;
    p.state.position.rx() += (s.text_align & kHorizontal) == kRight ? -width * direction : width * direction;
  }
}

}  // namespace

void draw_ext_text(Player& player, const wmf::ExtTextOut& text) {
  draw(player, TextRecord{text.at, text.text, text.dx, text.options, text.rect});
}

void draw_text(Player& player, const wmf::TextOut& text) {
  draw(player, TextRecord{text.at, text.text, {}, 0, std::nullopt});
}

}  // namespace kmp27::player
