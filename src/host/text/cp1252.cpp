#include "cp1252.h"

#include <array>
#include <cstdio>

#include "text_field.h"

namespace kmp27::text {
namespace {

// 0x80..0x9F. The five bytes Windows-1252 leaves undefined map to the C1 controls of the same value,
// so every byte survives a round trip.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t code_point(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

// U+0081 is found in the table at its own value, but U+0080 has no byte, since 0x80 is the euro
// sign.
std::optional<unsigned char> byte_for(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Decodes one UTF-8 sequence at s[i] and advances i past it. An invalid sequence gives nothing and
// advances i by one byte, so the rest of the text is still read.
std::optional<char32_t> decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
  // The bytes left include the lead byte, so a three-byte lead with two bytes left is refused
  // before the loop could read past the end.
  if (extra == 0 || s.size() - i <= extra) {
    ++i;
    return std::nullopt;
  }
  // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes.
  char32_t cp = b0 & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Moves on before the range check, so a complete overlong form, surrogate or too large value is
  // skipped whole: C0 80 gives nothing and advances two bytes.
  i += extra + 1;
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

template <typename OnLost>
std::string convert(std::string_view utf8, OnLost on_lost) {
  std::string out;
  // Enough for the whole result: each step reads at least one byte and writes exactly one.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> cp = decode(utf8, i);
    const std::optional<unsigned char> b = cp ? byte_for(*cp) : std::nullopt;
    if (b) {
      out += static_cast<char>(*b);
    } else {
      on_lost();
      out += '?';
    }
  }
  return out;
}

// Bidirectional controls and the line and paragraph separators: invisible, they reorder or
// break the line a person reads.
bool reorders_text(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// `utf8` with each control character (C0, DEL, C1) and each character `keep` refuses written as
// <U+1F600>, and each byte that is not UTF-8 as <0xFF>. `keep` appends the character it takes,
// given its code point and its bytes.
template <typename Keep>
std::string shown(std::string_view utf8, Keep keep) {
  std::string out;
  const auto mark = [&out](const char* format, unsigned value) {
    char written[16];
    const int n = std::snprintf(written, sizeof written, format, value);
    out.append(written, static_cast<std::size_t>(n));
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> cp = decode(utf8, i);
    const bool control = cp && (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0));
    if (cp && !control && keep(out, *cp, utf8.substr(start, i - start))) continue;
    if (cp)
      mark("<U+%04X>", static_cast<unsigned>(*cp));
    else
      for (std::size_t k = start; k < i; ++k) mark("<0x%02X>", static_cast<unsigned char>(utf8[k]));
  }
  return out;
}

}  // namespace

// Three bytes are enough because the table holds nothing above 0x2122: 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_from_1252(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) append_utf8(out, code_point(static_cast<unsigned char>(c)));
  return out;
}

std::string cp1252_from_utf8(std::string_view utf8) {
  return convert(utf8, [] {});
}

// The flag, not the output, tells a loss, so a question mark already in the text is accepted.
std::optional<std::string> cp1252_exactly_from_utf8(std::string_view utf8) {
  bool lost = false;
  std::string out = convert(utf8, [&] { lost = true; });
  if (lost) return std::nullopt;
  return out;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!decode(text, i)) return false;
  return true;
}

std::string cp1252_shown(std::string_view utf8) {
  return shown(utf8, [](std::string& out, char32_t cp, std::string_view) {
    const std::optional<unsigned char> b = byte_for(cp);
    if (b) out += static_cast<char>(*b);
    return b.has_value();
  });
}

std::string terminal_text(std::string_view utf8) {
  return shown(utf8, [](std::string& out, char32_t cp, std::string_view bytes) {
    if (reorders_text(cp)) return false;
    out += bytes;
    return true;
  });
}

char upper_1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // 0xF7 is the division sign, and 32 below it stands the multiplication sign, not a capital.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
  // These capitals do not stand 32 below their small letters.
  switch (b) {
    case 0x9A:
      return static_cast<char>(0x8A);  // š
    case 0x9C:
      return static_cast<char>(0x8C);  // œ
    case 0x9E:
      return static_cast<char>(0x8E);  // ž
    case 0xFF:
      return static_cast<char>(0x9F);  // ÿ
    default:
      return c;
  }
}

std::string upper_1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_1252(c);
  return out;
}

}  // namespace kmp27::text
