// Internal to the player: one QImage per bitmap content and source area, handed out again while
// the same bytes come back (a logo on every page), so a PDF writer sees the same image and
// embeds it once. Bounded, the least recently used going first.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "wmf/dib.h"

namespace kmp27::player {

struct CachedBitmap {
  std::size_t hash = 0;
  wmf::Dib dib;
  wmf::Area source;
  QImage image;
  std::uint64_t last_use = 0;
};

struct BitmapCache {
  std::vector<CachedBitmap> entries;
  std::uint64_t uses = 0;
  std::size_t bytes = 0;
};

// A bitmap is held as at most this many pixels (24 MiB at 24 bits): a larger one, which a page of
// 16 MiB can hold at 1 bit a pixel (134 million pixels, 400 MB decoded), is sampled down to it,
// keeping its proportions. Over a whole letter page that is still 300 dpi; a logo is far below it.
constexpr int kMaxBitmapPixels = 8 << 20;

// The part `source` of the bitmap, in pixels from its top-left corner, held within
// kMaxBitmapPixels; a null image when the bitmap's form has no pixels the reader can give or the
// part misses the bitmap.
QImage bitmap_image(BitmapCache& cache, const wmf::Dib& dib, wmf::Area source);

}  // namespace kmp27::player
