/*
 * Builds an uncompressed 24-bit BMP in a string: 54 bytes of headers, then the pixels of a disc
 * inside a ring with three bars to its right.
 */
#include "demo_logo_bitmap.h"

#include <array>
#include <cstdint>

namespace kmp27::app::demo {

std::string logo_bmp() {
  constexpr int kWidth = 200;
  constexpr int kHeight = 100;
  constexpr int kRow = kWidth * 3;  // already a multiple of 4
  constexpr std::uint32_t kPixels = kRow * kHeight;
  std::string bmp;
  // Bytes go out low first, as BMP requires, whatever the byte order of the machine.
  const auto u16 = [&](std::uint32_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  bmp += "BM";
  // The file size, 54 + 60000 = 60054. The 54 written below is the offset of the pixels: a 14-byte
  // file header and a 40-byte info header.
  u32(54 + kPixels);
  u32(0);
  u32(54);
  u32(40);
  u32(kWidth);
  u32(kHeight);
  u16(1);
  u16(24);
  u32(0);
  u32(kPixels);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // A positive height in the header means that the bottom row is stored first.
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - 50;
      const int dy = y - 50;
      const int r2 = dx * dx + dy * dy;
      // The bars cover rows 17 to 24, 42 to 49 and 67 to 74; y < 80 drops the fourth.
      const bool bar = x >= 105 && x < 190 && (y % 25) >= 17 && (y % 25) < 25 && y < 80;
      std::array<unsigned char, 3> rgb = {245, 235, 208};
      if (r2 <= 30 * 30 || bar)
        rgb = {20, 40, 110};
      else if (r2 <= 40 * 40)
        rgb = {212, 160, 23};
      // BMP stores each pixel as blue, green, red.
      bmp += static_cast<char>(rgb[2]);
      bmp += static_cast<char>(rgb[1]);
      bmp += static_cast<char>(rgb[0]);
    }
  }
  return bmp;
}

}  // namespace kmp27::app::demo
