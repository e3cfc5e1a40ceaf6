#include "player/bitmap_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// The size a part of w x h pixels is held at: its own, or the largest of its proportions within
// kMaxBitmapPixels.
QSize held_size(int w, int h) {
  const double pixels = double(w) * h;
  if (pixels <= double(kMaxBitmapPixels)) return {w, h};
  const double scale = std::sqrt(double(kMaxBitmapPixels) / pixels);
  qint64 held_w = std::max<qint64>(1, qint64(w * scale));
  qint64 held_h = std::max<qint64>(1, qint64(h * scale));
  if (held_w * held_h > qint64(kMaxBitmapPixels)) {
    if (held_w > held_h)
      held_w = qint64(kMaxBitmapPixels) / held_h;
    else
      held_h = qint64(kMaxBitmapPixels) / held_w;
  }
  return {int(held_w), int(held_h)};
}

// Each held pixel the mean of the source pixels it stands for, decoded a row at a time: the
// bitmap's whole pixels are never held.
void sample_down(const wmf::Dib& dib, const QRect& part, QImage& image) {
  const int w = part.width();
  const int h = part.height();
  std::vector<std::uint8_t> row(std::size_t(w) * 3);
  std::vector<int> column(w);
  std::vector<int> columns_per(image.width(), 0);
  for (int x = 0; x < w; ++x) ++columns_per[column[x] = int(qint64(x) * image.width() / w)];
  std::vector<std::uint32_t> sums(std::size_t(image.width()) * 3);
  for (int y = 0; y < image.height(); ++y) {
    const int first = int(qint64(y) * h / image.height());
    const int last = int(qint64(y + 1) * h / image.height());
    std::fill(sums.begin(), sums.end(), 0);
    for (int r = first; r < last; ++r) {
      wmf::dib_row(dib, part.y() + r, part.x(), w, row.data());
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) sums[std::size_t(column[x]) * 3 + c] += row[std::size_t(x) * 3 + c];
    }
    uchar* out = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      const std::uint32_t count = std::uint32_t(columns_per[x]) * std::uint32_t(last - first);
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = uchar((sums[std::size_t(x) * 3 + c] + count / 2) / count);
    }
  }
}

QImage decode(const wmf::Dib& dib, wmf::Area source) {
  std::string reason;
  if (!wmf::dib_has_pixels(dib, reason)) return {};
  const QRect whole(0, 0, dib.width, std::abs(dib.height));
  const QRect part = QRect(source.x, source.y, source.width, source.height).normalized() & whole;
  if (part.isEmpty()) return {};
  QImage image(held_size(part.width(), part.height()), QImage::Format_RGB888);
  if (image.isNull()) return {};
  if (image.size() != part.size()) {
    sample_down(dib, part, image);
    return image;
  }
  for (int y = 0; y < part.height(); ++y)
    wmf::dib_row(dib, part.y() + y, part.x(), part.width(), image.scanLine(y));
  return image;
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
  // One that would fill the cache alone is not copied into it only to go at once.
  if (image.isNull() || std::size_t(image.sizeInBytes()) + dib.bits.size() > kMaxBytes) return image;
  cache.entries.push_back(CachedBitmap{hash, dib, source, image, cache.uses});
  cache.bytes += image.sizeInBytes() + dib.bits.size();
  evict(cache);
  return image;
}

}  // namespace kmp27::player
