// The report's font as the output settings hold it (face, points, colour as 0xBBGGRR, and the
// style: the weight, plus 4096 italic, 8192 underline, 16384 strikeout) and as Qt's font and
// colour dialogs show it.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "frontend/device_options.h"

namespace kmp27::qt_front_end {

QFont qt_font(const frontend::FontChoice& choice);
QColor qt_color(std::int32_t bgr);

std::int32_t bgr_value(const QColor& color);
std::int32_t style_value(const QFont& font);

// The choice without its face, which the caller converts: the face name may not fit the field.
frontend::FontChoice font_choice(const QFont& font, const QColor& color);

// "Tahoma 10 pt, negrita, cursiva": what the dialog shows of a choice.
QString font_summary(const QFont& font);

}  // namespace kmp27::qt_front_end
