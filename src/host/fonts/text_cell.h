// A face's line as a Windows text cell. GDI puts the top of a text's cell the face's Windows
// ascent (usWinAscent of its OS/2 table) above the baseline and the bottom its Windows descent
// below, whatever its typographic ascender says; a text placed by its cell's top therefore stands
// where the suite's platform puts it only when its baseline is taken from these figures.
#pragma once

#include <QRawFont>

namespace kmp27::fonts {

struct TextCell {
  double ascent = 0;   // above the baseline
  double descent = 0;  // below it
};

// In the raw font's pixels at its size. A face without an OS/2 table gives its own ascent and
// descent.
TextCell text_cell(const QRawFont& font);

}  // namespace kmp27::fonts
