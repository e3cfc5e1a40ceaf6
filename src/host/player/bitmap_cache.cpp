/*
 * Decodes bitmaps into images cut to a source area and keeps the results, so that a bitmap used
 * again need not be decoded while it stays cached. A cheap hash rules out most entries, and the
 * area and a full comparison confirm a match. A use counter in the cache orders the entries, and
 * the least recently used go first when a limit is passed. A failed decode gives a null image and
 * is not kept. No lock is taken here.
 */
#include "player/bitmap_cache.h"

#include <algorithm>
#include <cstring>

namespace kmp27::player {
namespace {

constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxBytes = 64u << 20;

// Sizes and a sample of the pixel bytes: enough to tell bitmaps apart before comparing them whole,
// without reading every byte of a logo on every page.
std::size_t hash_of(const wmf::Dib& dib, wmf::Area source) {
  constexpr std::size_t kSamples = 64;
  std::size_t h = 0;
  const auto mix = [&h](std::size_t v) { h = (h ^ v) * 0x100000001B3ull; };
  for (const long v : {long(dib.width), long(dib.height), long(dib.bit_count), long(dib.compression),
                       long(dib.palette.size()), long(dib.bits.size()), long(source.x), long(source.y),
                       long(source.width), long(source.height)})
    mix(std::size_t(v));
  // Gives about 64 samples: 1000 bytes are read at a step of 15, which makes 67. Under 64 bytes
  // the division gives 0, and the minimum of 1 keeps the loop moving.
  const std::size_t step = std::max<std::size_t>(1, dib.bits.size() / kSamples);
  for (std::size_t at = 0; at < dib.bits.size(); at += step) mix(dib.bits[at]);
  return h;
}

// Also compares what the hash leaves out: the colour usage, the palette's contents, the masks and
// the pixel bytes between samples.
bool same(const wmf::Dib& a, const wmf::Dib& b) {
  return a.width == b.width && a.height == b.height && a.bit_count == b.bit_count &&
         a.compression == b.compression && a.color_usage == b.color_usage && a.palette == b.palette &&
         a.masks == b.masks && a.bits == b.bits;
}

QImage decode(const wmf::Dib& dib, wmf::Area source) {
  wmf::RgbImage pixels;
  std::string reason;
  if (!wmf::dib_pixels(dib, pixels, reason) || pixels.width <= 0 || pixels.height <= 0) return {};
  QImage image(pixels.width, pixels.height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  const std::size_t row = std::size_t(pixels.width) * 3;
  // Copied row by row because QImage pads scan lines to a multiple of 4 bytes: 5 pixels fill 15
  // bytes of a 16-byte line.
  for (int y = 0; y < pixels.height; ++y) std::memcpy(image.scanLine(y), &pixels.rgb[y * row], row);
  // normalized() turns an area of negative width or height into a positive one, and the
  // intersection clips it to the image. An area wholly outside gives a null image.
  const QRect part = QRect(source.x, source.y, source.width, source.height).normalized() & image.rect();
  if (part.isEmpty()) return {};
  return part == image.rect() ? image : image.copy(part);
}

void evict(BitmapCache& cache) {
  // An entry over the byte limit by itself is dropped too, even one just added; the caller still
  // returns its own QImage.
  while (!cache.entries.empty() && (cache.entries.size() > kMaxEntries || cache.bytes > kMaxBytes)) {
    const auto oldest =
        std::min_element(cache.entries.begin(), cache.entries.end(),
                         [](const auto& a, const auto& b) { return a.last_use < b.last_use; });
    // Must be the same sum that bitmap_image added for this entry, or the total drifts; it is
    // taken before erase invalidates the iterator.
    cache.bytes -= oldest->image.sizeInBytes() + oldest->dib.bits.size();
    cache.entries.erase(oldest);
  }
}

}  // namespace

QImage bitmap_image(BitmapCache& cache, const wmf::Dib& dib, wmf::Area source) {
  const std::size_t hash = hash_of(dib, source);
  ++cache.uses;
  for (CachedBitmap& entry : cache.entries) {
    if (entry.hash == hash && entry.source == source && same(entry.dib, dib)) {
      entry.last_use = cache.uses;
      return entry.image;
    }
  }
  QImage image = decode(dib, source);
  if (image.isNull()) return image;
  cache.entries.push_back(CachedBitmap{hash, dib, source, image, cache.uses});
  cache.bytes += image.sizeInBytes() + dib.bits.size();
  evict(cache);
  return image;
}

}  // namespace kmp27::player
