/*
 * Builds 24-bit bitmaps from RGB images, and parses stored bitmaps and turns their pixels into RGB
 * bytes. parse_dib lets parse_header read the header, then takes the colour table and copies the
 * pixel data, one byte position moving through all three. It accepts compressed bitmaps too, so
 * dib_has_pixels must be asked before pixels are read. dib_row relies on that answer and on the
 * sizes parse_dib checked, and dib_pixels runs the check and then calls dib_row from the top row
 * down.
 */
#include "dib.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace kmp27::wmf {
namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;

// Reads low byte first and checks no bounds, so callers compare the size beforehand.
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return u16_at(b, at) | std::uint32_t{u16_at(b, at + 2)} << 16;
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// Bytes per row, rounded up to a multiple of four. Three 24-bit pixels are 72 bits: (72 + 31) / 32
// = 3 units, so 12 bytes, 9 of them pixels and 3 padding.
std::uint64_t row_stride(std::uint64_t width, std::uint64_t bit_count) {
  return (width * bit_count + 31) / 32 * 4;
}

std::string shape(const Dib& dib) {
  return std::to_string(dib.width) + "x" + std::to_string(dib.height) + " a " +
         std::to_string(dib.bit_count) + " bits";
}

// Bit fields count as uncompressed because they change only the channel masks; the rows have the
// same stride and layout.
bool uncompressed(const Dib& dib) {
  return dib.compression == kBiRgb || dib.compression == kBiBitfields;
}

std::array<std::uint32_t, 3> default_masks(int bit_count) {
  if (bit_count == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// Extracts one channel and scales it to 0..255. With mask 0x7C00 and pixel 0x4000 the shifted
// value is 16 of at most 31, giving 16 * 255 / 31 = 131.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
  if (mask == 0) return 0;
  const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  const int width = std::popcount(mask);
  // Wider channels keep their top eight bits; at exactly eight the value passes unchanged.
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  return static_cast<std::uint8_t>(value * 255 / ((1u << width) - 1));
}

// Reads the fixed header fields; `pos` is left after the header and any bit-field masks.
bool parse_header(std::span<const std::uint8_t> bytes, Dib& dib, std::uint32_t& colors_used, std::size_t& pos,
                  std::string& error) {
  if (bytes.size() < 4) {
    error =
        "el encabezado del mapa de bits necesita 4 bytes y el registro tiene " + std::to_string(bytes.size());
    return false;
  }
  const std::uint32_t header_size = u32_at(bytes, 0);
  // Passes 12 and anything from 40 up; sizes such as 16 or 39 are refused, since the fixed offsets
  // below fit only those two layouts.
  if (header_size != kCoreHeaderSize && header_size < kInfoHeaderSize) {
    error = "no se admite un encabezado de mapa de bits de " + std::to_string(header_size) + " bytes";
    return false;
  }
  // Once this holds, the fixed reads below are in range: the core form reads up to byte 12, the
  // longer one up to byte 36.
  if (header_size > bytes.size()) {
    error = "el encabezado del mapa de bits, de " + std::to_string(header_size) +
            " bytes, pasa del final del registro";
    return false;
  }
  dib.header_size = static_cast<int>(header_size);
  // The core form has unsigned 16-bit dimensions and no compression field, so the default kBiRgb
  // stays. Its colour count of 0 makes parse_dib derive the table's length from the depth.
  if (header_size == kCoreHeaderSize) {
    dib.width = u16_at(bytes, 4);
    dib.height = u16_at(bytes, 6);
    dib.bit_count = u16_at(bytes, 10);
    colors_used = 0;
  } else {
    dib.width = static_cast<std::int32_t>(u32_at(bytes, 4));
    dib.height = static_cast<std::int32_t>(u32_at(bytes, 8));
    dib.bit_count = u16_at(bytes, 14);
    dib.compression = u32_at(bytes, 16);
    dib.image_size = u32_at(bytes, 20);
    colors_used = u32_at(bytes, 32);
  }
  pos = header_size;
  // A negative height is legal, but INT32_MIN has no positive counterpart in an int, and the pixel
  // functions take std::abs of the height.
  if (dib.width < 0 || dib.height == INT32_MIN) {
    error = "el mapa de bits de " + std::to_string(dib.width) + "x" + std::to_string(dib.height) +
            " no tiene un tamaño válido";
    return false;
  }
  // Compressed bitmaps skip this test and may carry other depths, because dib_has_pixels refuses
  // them before any pixel is unpacked.
  if (uncompressed(dib) && dib.bit_count != 1 && dib.bit_count != 4 && dib.bit_count != 8 &&
      dib.bit_count != 16 && dib.bit_count != 24 && dib.bit_count != 32) {
    error = "no se admite un mapa de bits de " + std::to_string(dib.bit_count) + " bits por píxel";
    return false;
  }
  dib.masks = default_masks(dib.bit_count);
  if (dib.compression == kBiBitfields) {
    // Version 4 and 5 headers hold the masks; a 40-byte header is followed by them.
    const std::size_t at = header_size >= kInfoHeaderSize + 12 ? kInfoHeaderSize : pos;
    if (at + 12 > bytes.size()) {
      error = "las máscaras de color del mapa de bits pasan del final del registro";
      return false;
    }
    for (std::size_t i = 0; i < 3; ++i) dib.masks[i] = u32_at(bytes, at + 4 * i);
    // Only masks that follow the header move the position. Those inside a header of 52 bytes or
    // more are already covered by its size.
    if (at == pos) pos += 12;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> dib_from_rgb(const RgbImage& image) {
  const std::size_t stride = row_stride(image.width, 24);
  const std::size_t pixels = stride * image.height;
  std::vector<std::uint8_t> out;
  out.reserve(kInfoHeaderSize + pixels);
  put_u32(out, kInfoHeaderSize);
  put_u32(out, image.width);
  put_u32(out, image.height);
  put_u16(out, 1);   // planes
  put_u16(out, 24);  // bits per pixel
  put_u32(out, kBiRgb);
  put_u32(out, pixels);
  for (int i = 0; i < 4; ++i) put_u32(out, 0);  // resolution and colour counts
  // Rows bottom-up, each blue-green-red and zero-padded to the stride, written in place.
  const std::size_t header = out.size();
  // The zero fill supplies the row padding, which the loop below never writes.
  out.resize(header + pixels, 0);
  for (int row = 0; row < image.height; ++row) {
    const std::uint8_t* p = image.rgb.data() + std::size_t(row) * image.width * 3;
    // The top row goes last. In an image 2 wide and 3 high the stride is 8, so row 0 starts 16
    // bytes after the header and row 2 right after it.
    std::uint8_t* q = out.data() + header + std::size_t(image.height - 1 - row) * stride;
    for (int x = 0; x < image.width; ++x, p += 3, q += 3) {
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  }
  return out;
}

// Starts from a fresh Dib, so nothing of an earlier parse survives; after a failure `dib` may be
// partly filled. Bytes beyond the pixel data are ignored.
bool parse_dib(std::span<const std::uint8_t> bytes, std::uint16_t color_usage, Dib& dib, std::string& error) {
  dib = Dib{};
  dib.color_usage = color_usage;
  std::uint32_t colors_used = 0;
  std::size_t pos = 0;
  if (!parse_header(bytes, dib, colors_used, pos, error)) return false;

  std::uint64_t colors = colors_used;
  // A count of 0 means a full table at depths up to 8: 4 bits give 16 entries. Deeper bitmaps have
  // a table only if the header counts one.
  if (colors == 0 && dib.bit_count >= 1 && dib.bit_count <= 8) colors = std::uint64_t{1} << dib.bit_count;
  // Palette indices take 2 bytes, core-header colours 3, and other colours 4, whose last byte is
  // not used.
  const std::uint64_t entry = color_usage != kDibRgbColors ? 2 : dib.header_size == kCoreHeaderSize ? 3 : 4;
  // The product is 64-bit, so a count near 2^32 cannot wrap, and parse_header leaves `pos` within
  // the bytes, so the subtraction cannot either.
  if (colors * entry > bytes.size() - pos) {
    error = "la tabla de colores del mapa de bits, de " + std::to_string(colors) +
            " entradas, pasa del final del registro";
    return false;
  }
  // Colours are stored blue, green, red. Palette indices are only stepped over, which leaves the
  // palette empty.
  if (color_usage == kDibRgbColors)
    for (std::uint64_t i = 0; i < colors; ++i, pos += entry)
      dib.palette.push_back(rgb(bytes[pos + 2], bytes[pos + 1], bytes[pos]));
  else
    pos += colors * entry;

  std::uint64_t needed = dib.image_size;
  if (uncompressed(dib)) {
    // The computed size replaces the stored one, which may be 0. Even the largest width and height
    // at 32 bits stay just under 2^64.
    needed = row_stride(dib.width, dib.bit_count) * std::uint64_t(std::llabs(dib.height));
  } else if (needed == 0) {
    error = "el mapa de bits comprimido de " + shape(dib) + " no da el tamaño de la imagen";
    return false;
  }
  if (needed > bytes.size() - pos) {
    error = "el mapa de bits de " + shape(dib) + " necesita " + std::to_string(needed) +
            " bytes de píxeles y el registro tiene " + std::to_string(bytes.size() - pos);
    return false;
  }
  dib.bits.assign(bytes.begin() + pos, bytes.begin() + pos + needed);
  return true;
}

bool dib_has_pixels(const Dib& dib, std::string& error) {
  if (!uncompressed(dib)) {
    error = "no se admiten mapas de bits comprimidos (compresión " + std::to_string(dib.compression) + ")";
    return false;
  }
  // Only depths up to 8 look colours up in the table; deeper pixels hold their own colour, so
  // color_usage does not matter there.
  if (dib.bit_count <= 8 && dib.color_usage != kDibRgbColors) {
    error = "no se admiten mapas de bits con índices de paleta en lugar de colores";
    return false;
  }
  return true;
}

void dib_row(const Dib& dib, int row, int first, int count, std::uint8_t* out) {
  const int rows = std::abs(dib.height);
  const std::size_t stride = row_stride(dib.width, dib.bit_count);
  // A positive height means the bottom row is stored first: of 10 rows, row 0 is read from stored
  // row 9. A negative height keeps the order.
  const std::uint8_t* bits = dib.bits.data() + std::size_t(dib.height > 0 ? rows - 1 - row : row) * stride;
  for (int x = first; x < first + count; ++x, out += 3) {
    Color c = kBlack;
    if (dib.bit_count <= 8) {
      const int per_byte = 8 / dib.bit_count;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives shift 4 and x = 3
      // gives shift 0, both in byte 1.
      const int shift = 8 - dib.bit_count * (x % per_byte + 1);
      const std::size_t index = (bits[x / per_byte] >> shift) & ((1 << dib.bit_count) - 1);
      // A table may be shorter than the depth allows; an index past its end stays black.
      if (index < dib.palette.size()) c = dib.palette[index];
    } else if (dib.bit_count == 24) {
      const std::uint8_t* p = bits + std::size_t(x) * 3;
      c = rgb(p[2], p[1], p[0]);
    } else {
      const std::uint8_t* p = bits + std::size_t(x) * (dib.bit_count / 8);
      const std::uint32_t v = dib.bit_count == 16 ? std::uint32_t(p[0] | p[1] << 8)
                                                  : std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
      c = rgb(channel(v, dib.masks[0]), channel(v, dib.masks[1]), channel(v, dib.masks[2]));
    }
    out[0] = red(c);
    out[1] = green(c);
    out[2] = blue(c);
  }
}

bool dib_pixels(const Dib& dib, RgbImage& image, std::string& error) {
  if (!dib_has_pixels(dib, error)) return false;
  // A bitmap of width 0 needs no pixel bytes, so parse_dib accepts it with a huge height. Taking
  // no rows keeps the loop from running through that height.
  const int rows = dib.width == 0 ? 0 : std::abs(dib.height);
  image.width = dib.width;
  image.height = rows;
  image.rgb.assign(std::size_t(dib.width) * rows * 3, 0);
  for (int r = 0; r < rows; ++r)
    dib_row(dib, r, 0, dib.width, image.rgb.data() + std::size_t(r) * dib.width * 3);
  return true;
}

}  // namespace kmp27::wmf
