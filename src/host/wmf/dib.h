// Device-independent bitmaps as bitmap records carry them: the 24-bit form the page images write,
// and parsing with pixel access for the forms other programs write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "wmf/wmf_types.h"

namespace kmp27::wmf {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint16_t kDibRgbColors = 0;

struct Dib {
  int header_size = 0;  // 12 (core header) or 40 and up
  int width = 0;
  int height = 0;  // as stored: negative when the rows run top-down
  int bit_count = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t image_size = 0;          // as stored; 0 is allowed for uncompressed bitmaps
  std::uint16_t color_usage = 0;         // of the record: 0 colours, 1 indices into a logical palette
  std::vector<Color> palette;            // colour table when color_usage is 0
  std::array<std::uint32_t, 3> masks{};  // red, green, blue of 16- and 32-bit bitmaps
  std::vector<std::uint8_t> bits;        // pixel data as stored
};

// The bitmap record's DIB: a 40-byte BITMAPINFOHEADER, 24 bits, uncompressed, rows bottom-up and
// padded to 4 bytes with zeros. The image must hold width * height * 3 bytes.
std::vector<std::uint8_t> dib_from_rgb(const RgbImage& image);

// Parses the DIB at the start of `bytes` and checks that its header, colour table and pixel data
// lie inside them. The error names the part that does not fit.
bool parse_dib(std::span<const std::uint8_t> bytes, std::uint16_t color_usage, Dib& dib, std::string& error);

// Whether the bitmap's pixels can be given: an uncompressed 1, 4, 8, 16, 24 or 32-bit bitmap with
// an RGB colour table (bit fields allowed at 16 and 32 bits); other forms fail with the reason.
bool dib_has_pixels(const Dib& dib, std::string& error);

// Pixels of a bitmap that dib_has_pixels accepts, top row first.
bool dib_pixels(const Dib& dib, RgbImage& image, std::string& error);

// One row of such a bitmap, counted from the top: `count` pixels from column `first`, as red,
// green and blue bytes into `out`. Row and columns must lie in the bitmap.
void dib_row(const Dib& dib, int row, int first, int count, std::uint8_t* out);

}  // namespace kmp27::wmf
