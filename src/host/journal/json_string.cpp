/*
 * Copies a text into a JSON literal one ASCII byte or one whole multi-byte sequence at a time. A
 * bad byte is replaced singly, so checking resumes at the very next byte.
 */
#include "journal/json_string.h"

#include <cstddef>

namespace kmp27::journal {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], 0 when there is none.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t cp = 0;
  // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so neither
  // range is accepted as a first byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The byte pattern alone is not enough: E0 80 AF decodes to 2F, below 0x800, and is overlong; ED
  // A0 80 decodes to D800, a surrogate.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return overlong || surrogate || cp > 0x10FFFF ? 0 : n;
}

}  // namespace

void append_json_string(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (b < 0x20) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
      ++i;
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (const std::size_t n = sequence_length(utf8, i); n > 0) {
      out.append(utf8.substr(i, n));
      i += n;
    } else {
      out += '?';
      ++i;
    }
  }
  out += '"';
}

}  // namespace kmp27::journal
