// Hand-built metafiles for reader tests: records as words, headers computed around them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "wmf/wmf_types.h"

namespace kmp27::wmf::test {

using Words = std::vector<std::uint16_t>;

// A record whose size word says `size_words`, right or not.
inline Words sized_record(std::uint32_t size_words, std::uint16_t function, const Words& params) {
  Words r{std::uint16_t(size_words & 0xFFFF), std::uint16_t(size_words >> 16), function};
  r.insert(r.end(), params.begin(), params.end());
  return r;
}

inline Words record(std::uint16_t function, const Words& params) {
  return sized_record(static_cast<std::uint32_t>(3 + params.size()), function, params);
}

inline Words eof() {
  return record(fn::kEof, {});
}

inline void put_words(std::vector<std::uint8_t>& out, const Words& words) {
  for (std::uint16_t w : words) {
    out.push_back(w & 0xFF);
    out.push_back(w >> 8);
  }
}

// Bytes two to a word, low byte first, zero-padded.
inline Words byte_words(const std::vector<std::uint8_t>& bytes) {
  Words out;
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    out.push_back(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
  return out;
}

// The page a placeable header gives: its box from 0,0 and its units per inch.
struct PageBox {
  int width = 8500;
  int height = 11000;
  int units_per_inch = 1000;
};

inline std::vector<std::uint8_t> metafile_bytes(const std::vector<Words>& records, bool placeable = true,
                                                PageBox box = {}) {
  std::uint32_t words = 9;
  std::uint32_t max_record = 0;
  for (const Words& r : records) {
    words += static_cast<std::uint32_t>(r.size());
    max_record = std::max<std::uint32_t>(max_record, static_cast<std::uint32_t>(r.size()));
  }
  std::vector<std::uint8_t> out;
  if (placeable) {
    const auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    Words head{0xCDD7, 0x9AC6, 0, 0, 0, u16(box.width), u16(box.height), u16(box.units_per_inch), 0, 0};
    std::uint16_t sum = 0;
    for (std::uint16_t w : head) sum ^= w;
    head.push_back(sum);
    put_words(out, head);
  }
  put_words(out, {1, 9, 0x0300, std::uint16_t(words & 0xFFFF), std::uint16_t(words >> 16), 8,
                  std::uint16_t(max_record & 0xFFFF), std::uint16_t(max_record >> 16), 0});
  for (const Words& r : records) put_words(out, r);
  return out;
}

// `before`, then `count` copies of `repeated` (one record or several), then EOF, built as bytes
// straight away: a list of a million records would cost far more than their file. The header's
// file size counts one copy: readers do not check it.
inline std::vector<std::uint8_t> metafile_with_copies(std::vector<Words> before, const Words& repeated,
                                                      std::size_t count, PageBox box = {}) {
  before.push_back(eof());
  std::vector<std::uint8_t> bytes = metafile_bytes(before, true, box);
  std::vector<std::uint8_t> copy;
  put_words(copy, repeated);
  std::vector<std::uint8_t> copies;
  copies.reserve(copy.size() * count);
  for (std::size_t i = 0; i < count; ++i) copies.insert(copies.end(), copy.begin(), copy.end());
  bytes.insert(bytes.end() - 6, copies.begin(), copies.end());
  return bytes;
}

}  // namespace kmp27::wmf::test
