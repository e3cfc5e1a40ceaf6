/*
 * Folds letters to the form a search compares, and lists for each folded character the letters
 * that fold into it. Both directions read one table, kFoldings: search_folded goes from a letter
 * to its folded form, folded_alike from the folded form back to the letters. Both step through
 * text beyond ASCII by the length two_or_three_bytes sets, and what has no folding is copied
 * unchanged.
 */
#include "search_fold.h"

#include <optional>

#include "cp1252.h"

namespace kmp27::text {
namespace {

struct Folding {
  std::u32string_view letters;
  char32_t folded;
};

// Small letters, their accented forms and the accented capitals; a capital without accent, like
// every other character, stays as it is.
constexpr Folding kFoldings[] = {
    {U"a\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5", U'A'},
    {U"c\u00e7\u00c7", U'C'},
    {U"e\u00e8\u00e9\u00ea\u00eb\u00c8\u00c9\u00ca\u00cb", U'E'},
    {U"i\u00ec\u00ed\u00ee\u00ef\u00cc\u00cd\u00ce\u00cf", U'I'},
    {U"n\u00f1\u00d1", U'N'},
    {U"o\u00f2\u00f3\u00f4\u00f5\u00f6\u00f8\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8", U'O'},
    {U"s\u0161\u0160", U'S'},
    {U"u\u00f9\u00fa\u00fb\u00fc\u00d9\u00da\u00db\u00dc", U'U'},
    {U"y\u00fd\u00ff\u00dd\u0178", U'Y'},
    {U"z\u017e\u017d", U'Z'},
    {U"bdfghjklmpqrtvwx", 0},  // each to its own capital
    {U"\u00e6", U'\u00c6'},
    {U"\u0153", U'\u0152'},
    {U"\u00f0", U'\u00d0'},
    {U"\u00fe", U'\u00de'},
};

// With `folded` 0 the capital comes from the distance to 'a', which holds only for a to z: 'b'
// (0x62) gives 0x42, 'B'.
char32_t folded_letter(char32_t letter, const Folding& folding) {
  return folding.folded != 0 ? folding.folded : letter - U'a' + U'A';
}

std::optional<char32_t> fold(char32_t c) {
  for (const Folding& folding : kFoldings)
    for (const char32_t letter : folding.letters)
      if (letter == c) return folded_letter(letter, folding);
  return std::nullopt;
}

// The character the UTF-8 sequence at s[i] of `length` bytes stands for, when it is one of two or
// three bytes (every letter folded is); nothing otherwise.
std::optional<char32_t> two_or_three_bytes(std::string_view s, std::size_t i, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 1;
  // `length` goes back to 1 on failure, so the caller copies just this byte and tries again at the
  // next; search_folded passes a four-byte sequence through this way, byte by byte.
  if (length == 1 || s.size() - i < length) return length = 1, std::nullopt;
  // For ñ, bytes C3 B1: the mask leaves 3 of the first, and 3 << 6 | 0x31 is 0xF1.
  char32_t cp = b0 & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return length = 1, std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

}  // namespace

std::string search_folded(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // This shortcut must give what kFoldings gives for a to z, or the two functions would
    // disagree.
    if (b < 0x80) {
      out += b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b);
      ++i;
      continue;
    }
    std::size_t length = 1;
    const std::optional<char32_t> cp = two_or_three_bytes(utf8, i, length);
    const std::optional<char32_t> folded = cp ? fold(*cp) : std::nullopt;
    if (folded)
      append_utf8(out, *folded);
    else
      out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<Alike> folded_alike(std::string_view folded_utf8) {
  std::vector<Alike> alike;
  for (std::size_t i = 0; i < folded_utf8.size();) {
    std::size_t length = 1;
    const std::optional<char32_t> cp =
        static_cast<unsigned char>(folded_utf8[i]) < 0x80
            ? std::optional<char32_t>(static_cast<unsigned char>(folded_utf8[i]))
            : two_or_three_bytes(folded_utf8, i, length);
    Alike same{std::string(folded_utf8.substr(i, length)), {}};
    // Table order sets the order of `others`, so the plain small letter comes first; a character
    // nothing folds into, such as a digit, leaves it empty.
    if (cp)
      for (const Folding& folding : kFoldings)
        for (const char32_t letter : folding.letters)
          if (folded_letter(letter, folding) == *cp) append_utf8(same.others, letter);
    alike.push_back(std::move(same));
    i += length;
  }
  return alike;
}

}  // namespace kmp27::text
