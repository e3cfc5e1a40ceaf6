// Writes the hostile page images of the bounded-reading benchmark into a folder: the ones a user
// tried (a page asking for 213 inches at 1 unit per inch, pens never deleted, clip records, saved
// states) and ones at each bound the reader keeps (its records, its bytes, a PNG's pixels), plus
// one that costs drawing area rather than records, a self-crossing polygon and a bitmap whose
// pixels take far more memory than its bytes. bench/hostile-pages renders each.
// Usage: kmp27_hostile_pages DIR
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "wmf/wmf_reader.h"
#include "wmf_fixture.h"

namespace {

using namespace kmp27::wmf;
using namespace kmp27::wmf::test;

bool write(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// A 24-bit bitmap STRETCHDIB over the whole page, as many rows of 2,000 pixels as the file's limit
// leaves room for.
Words page_bitmap() {
  constexpr int kWidth = 2000;
  constexpr std::size_t kRow = kWidth * 3;
  constexpr std::size_t kAround = 22 + 18 + 6 + 6 + 22 + 40;  // headers, EOF, record, its words, DIB header
  const auto rows = static_cast<int>((kMaxFileBytes - kAround) / kRow);
  std::vector<std::uint8_t> dib;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (const std::uint32_t v : {40u, std::uint32_t(kWidth), std::uint32_t(rows)}) u32(v);
  dib.insert(dib.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) u32(0);
  for (std::size_t i = 0; i < kRow * rows; ++i) dib.push_back(static_cast<std::uint8_t>(i * 7));
  Words params{0x0020, 0x00CC, 0, std::uint16_t(rows), kWidth, 0, 0, 11000, 8500, 0, 0};
  const Words pixels = byte_words(dib);
  params.insert(params.end(), pixels.begin(), pixels.end());
  return record(fn::kStretchDib, params);
}

// `points` points on a circle filling the page, each joined to the `skip`th after it (the two
// without a common divisor): with `skip` near half the points, every edge crosses nearly every
// other, about points² / 2 crossings, in two kilobytes at 500 points.
Words star(int points, int skip) {
  const double step = 2 * std::acos(-1.0) * skip / points;
  Words params;
  for (int i = 0; i < points; ++i)
    params.insert(params.end(), {std::uint16_t(std::lround(4250 + 4000 * std::cos(i * step))),
                                 std::uint16_t(std::lround(5500 + 4000 * std::sin(i * step)))});
  return params;
}

// Skips of 249, 499, 999 and 32,767 share no divisor with 500, 1,000, 2,000 and 65,535 points.
Words star_record(std::uint16_t function, int points, int skip) {
  Words params{std::uint16_t(points)};
  const Words p = star(points, skip);
  params.insert(params.end(), p.begin(), p.end());
  return record(function, params);
}

// A POLYPOLYGON of `count` copies of the star of 65,535 points, the most a polygon may have.
Words star_polypolygon(int count) {
  Words params{std::uint16_t(count)};
  params.insert(params.end(), count, 65'535);
  const Words p = star(65'535, 32'767);
  for (int i = 0; i < count; ++i) params.insert(params.end(), p.begin(), p.end());
  return record(fn::kPolyPolygon, params);
}

// A 1-bit bitmap as large a side as the file's limit leaves room for (11,584 pixels), over the
// whole page: 16 MiB of bytes, 400 MB as 24-bit pixels.
Words one_bit_bitmap() {
  constexpr int kSide = 11'584;
  constexpr std::size_t kRow = (kSide + 31) / 32 * 4;
  std::vector<std::uint8_t> dib;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (const std::uint32_t v : {40u, std::uint32_t(kSide), std::uint32_t(kSide)}) u32(v);
  dib.insert(dib.end(), {1, 0, 1, 0});
  for (int i = 0; i < 6; ++i) u32(0);
  u32(0x000000);  // black, then white
  u32(0xFFFFFF);
  for (std::size_t i = 0; i < kRow * kSide; ++i) dib.push_back(static_cast<std::uint8_t>(i % 251));
  Words params{0x0020, 0x00CC, 0, kSide, kSide, 0, 0, 11000, 8500, 0, 0};
  const Words pixels = byte_words(dib);
  params.insert(params.end(), pixels.begin(), pixels.end());
  return record(fn::kStretchDib, params);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kmp27_hostile_pages DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Words pen = record(fn::kCreatePenIndirect, {0, 1, 0, 0, 0});
  std::vector<Words> clips;
  for (int i = 0; i < 10'000; ++i)
    clips.push_back(
        record(fn::kIntersectClipRect, {std::uint16_t(11000 - i % 100), std::uint16_t(8500 - i % 77),
                                        std::uint16_t(i % 50), std::uint16_t(i % 60)}));
  const Words page_rectangle = record(fn::kRectangle, {11000, 8500, 0, 0});
  clips.push_back(page_rectangle);
  // Eight points: 40 bytes a record, so the records and the bytes reach their bounds together.
  Words polyline{8};
  for (int i = 0; i < 8; ++i)
    polyline.insert(polyline.end(), {std::uint16_t(1000 * i), std::uint16_t(1500 * (i % 2))});
  const std::vector<Words> black_fill = {
      record(fn::kCreateBrushIndirect, {0, 0, 0, 0}), record(fn::kSelectObject, {0}),
      record(fn::kCreatePenIndirect, {5, 0, 0, 0, 0}), record(fn::kSelectObject, {1})};
  const Words wide_pen = record(fn::kCreatePenIndirect, {0, 100, 0, 0, 0});    // 0.1 inch
  const Words dashed_pen = record(fn::kCreatePenIndirect, {1, 100, 0, 0, 0});  // the same, dashed
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pages = {
      {"page-213-inches.wmf", metafile_bytes({eof()}, true, {213, 213, 1})},
      {"pens-200000.wmf", metafile_with_copies({}, pen, 200'000)},
      {"clips-10000.wmf", metafile_bytes([&] {
         std::vector<Words> records = clips;
         records.push_back(eof());
         return records;
       }())},
      {"savedc-1000000.wmf", metafile_with_copies({}, record(fn::kSaveDc, {}), 1'000'000)},
      {"letter.wmf", metafile_bytes({page_rectangle, eof()})},
      {"records-at-the-limit.wmf", metafile_with_copies({}, record(fn::kSetBkMode, {1}), kMaxRecords - 1)},
      {"records-past-the-limit.wmf", metafile_with_copies({}, record(fn::kSetBkMode, {1}), kMaxRecords)},
      {"pens-at-the-limit.wmf", metafile_with_copies({}, pen, kMaxRecords - 1)},
      {"polylines-at-the-limits.wmf",
       metafile_with_copies({}, record(fn::kPolyline, polyline), kMaxRecords - 1)},
      {"bitmap-at-the-limit.wmf", metafile_bytes({page_bitmap(), eof()})},
      {"page-fills-at-the-limit.wmf", metafile_with_copies(black_fill, page_rectangle, kMaxRecords - 5)},
      {"star-500.wmf",
       metafile_bytes({black_fill[0], black_fill[1], star_record(fn::kPolygon, 500, 249), eof()})},
      {"star-1000.wmf",
       metafile_bytes({black_fill[0], black_fill[1], star_record(fn::kPolygon, 1000, 499), eof()})},
      {"star-2000.wmf",
       metafile_bytes({black_fill[0], black_fill[1], star_record(fn::kPolygon, 2000, 999), eof()})},
      {"star-65535.wmf",
       metafile_bytes({black_fill[0], black_fill[1], star_record(fn::kPolygon, 65'535, 32'767), eof()})},
      {"stars-at-the-limit.wmf", metafile_bytes({black_fill[0], black_fill[1], star_polypolygon(63), eof()})},
      {"wide-pen-star-2000.wmf", metafile_bytes({wide_pen, record(fn::kSelectObject, {0}),
                                                 star_record(fn::kPolyline, 2000, 999), eof()})},
      {"dashed-pen-star-2000.wmf", metafile_bytes({dashed_pen, record(fn::kSelectObject, {0}),
                                                   star_record(fn::kPolyline, 2000, 999), eof()})},
      {"one-bit-bitmap.wmf", metafile_bytes({one_bit_bitmap(), eof()})},
  };
  for (const auto& [name, bytes] : pages) {
    if (!write(dir, name, bytes)) {
      std::fprintf(stderr, "kmp27_hostile_pages: cannot write %s/%s\n", dir.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
