// A reader of its own, not the writer run backwards: its tables name each word once with what it
// is worth and where it may stand, so a word the writer put in the wrong place, or left out, makes
// the text unreadable rather than a different amount.
#include "voucher/words_reader.h"

#include <array>
#include <cstdint>
#include <vector>

#include "text/text_field.h"

namespace kmp27::voucher {
namespace {

enum class Place {
  unit,     // 1 to 9, after a ten and "Y" or on its own
  below30,  // 10 to 29 and the units, standing alone in the last two digits
  ten,      // 30 to 90, may take "Y" and a unit
  hundred,  // 100 to 900 that may take more
  cien      // exactly 100
};

struct Word {
  std::string_view text;  // Windows-1252
  int value;
  Place place;
};

constexpr Word kWords[] = {
    {"UN", 1, Place::unit},
    {"DOS", 2, Place::unit},
    {"TRES", 3, Place::unit},
    {"CUATRO", 4, Place::unit},
    {"CINCO", 5, Place::unit},
    {"SEIS", 6, Place::unit},
    {"SIETE", 7, Place::unit},
    {"OCHO", 8, Place::unit},
    {"NUEVE", 9, Place::unit},
    {"DIEZ", 10, Place::below30},
    {"ONCE", 11, Place::below30},
    {"DOCE", 12, Place::below30},
    {"TRECE", 13, Place::below30},
    {"CATORCE", 14, Place::below30},
    {"QUINCE", 15, Place::below30},
    {"DIECIS\xC9IS", 16, Place::below30},
    {"DIECISIETE", 17, Place::below30},
    {"DIECIOCHO", 18, Place::below30},
    {"DIECINUEVE", 19, Place::below30},
    {"VEINTE", 20, Place::below30},
    {"VEINTI\xDAN", 21, Place::below30},
    {"VEINTID\xD3S", 22, Place::below30},
    {"VEINTITR\xC9S", 23, Place::below30},
    {"VEINTICUATRO", 24, Place::below30},
    {"VEINTICINCO", 25, Place::below30},
    {"VEINTIS\xC9IS", 26, Place::below30},
    {"VEINTISIETE", 27, Place::below30},
    {"VEINTIOCHO", 28, Place::below30},
    {"VEINTINUEVE", 29, Place::below30},
    {"TREINTA", 30, Place::ten},
    {"CUARENTA", 40, Place::ten},
    {"CINCUENTA", 50, Place::ten},
    {"SESENTA", 60, Place::ten},
    {"SETENTA", 70, Place::ten},
    {"OCHENTA", 80, Place::ten},
    {"NOVENTA", 90, Place::ten},
    {"CIEN", 100, Place::cien},
    {"CIENTO", 100, Place::hundred},
    {"DOSCIENTOS", 200, Place::hundred},
    {"TRESCIENTOS", 300, Place::hundred},
    {"CUATROCIENTOS", 400, Place::hundred},
    {"QUINIENTOS", 500, Place::hundred},
    {"SEISCIENTOS", 600, Place::hundred},
    {"SETECIENTOS", 700, Place::hundred},
    {"OCHOCIENTOS", 800, Place::hundred},
    {"NOVECIENTOS", 900, Place::hundred},
};

// Powers of a million, named in the singular after exactly one and in the plural otherwise.
struct Power {
  std::string_view one, many;
  std::int64_t value;
};
constexpr std::array<Power, 2> kPowers = {{
    {"MILL\xD3N", "MILLONES", 1'000'000},
    {"BILL\xD3N", "BILLONES", 1'000'000'000'000},
}};

class Tokens {
 public:
  explicit Tokens(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find(' ', start), text.size());
      if (end > start) words_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  bool at_end() const { return next_ >= words_.size(); }
  std::string_view peek() const { return at_end() ? std::string_view() : words_[next_]; }
  bool take(std::string_view word) {
    if (peek() != word || at_end()) return false;
    ++next_;
    return true;
  }
  void skip() { ++next_; }

 private:
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

const Word* word(std::string_view text) {
  for (const Word& w : kWords)
    if (w.text == text) return &w;
  return nullptr;
}

// 1 to 999, or nothing (no word taken) when the next word starts no number.
std::optional<int> below_thousand(Tokens& tokens) {
  const Word* first = word(tokens.peek());
  if (first == nullptr) return std::nullopt;
  tokens.skip();
  if (first->place == Place::cien) return 100;
  int value = 0;
  const Word* rest = first;
  if (first->place == Place::hundred) {
    value = first->value;
    rest = word(tokens.peek());
    const bool more = rest != nullptr && rest->place != Place::hundred && rest->place != Place::cien;
    // CIENTO always takes more: a hundred alone is CIEN.
    if (!more) return value == 100 ? 0 : value;
    tokens.skip();
  }
  value += rest->value;
  if (rest->place == Place::ten && tokens.take("Y")) {
    const Word* unit = word(tokens.peek());
    if (unit == nullptr || unit->place != Place::unit) return 0;  // "Y" with no unit: unreadable
    tokens.skip();
    value += unit->value;
  }
  return value;
}

// 1 to 999,999 ("MIL" alone for a thousand, never "UN MIL"); 0 when unreadable, nothing when the
// next word starts no number.
std::optional<std::int64_t> below_million(Tokens& tokens) {
  const std::optional<int> high = below_thousand(tokens);
  if (high == 0) return 0;
  if (!tokens.take("MIL")) return high;
  if (high == 1) return 0;
  const std::optional<int> low = below_thousand(tokens);
  if (low == 0) return 0;
  return std::int64_t{high.value_or(1)} * 1000 + low.value_or(0);
}

struct Whole {
  std::int64_t value = 0;
  bool whole_millions = false;  // a power of a million names the last digits: "DE PESOS"
};

// The whole part before the currency, or nothing when unreadable.
std::optional<Whole> whole_part(Tokens& tokens) {
  if (tokens.take("CERO")) return Whole{};
  Whole whole;
  std::size_t powers_left = kPowers.size() + 1;  // each power at most once, highest first
  for (;;) {
    const std::optional<std::int64_t> group = below_million(tokens);
    if (group == 0) return std::nullopt;
    if (!group) return whole.value > 0 && whole.whole_millions ? std::optional(whole) : std::nullopt;
    std::size_t power = kPowers.size();
    while (power > 0 && tokens.peek() != kPowers[power - 1].one && tokens.peek() != kPowers[power - 1].many)
      --power;
    if (power == 0) {
      whole.value += *group;
      whole.whole_millions = false;
      return whole;
    }
    const Power& p = kPowers[power - 1];
    if (power >= powers_left || (*group == 1) != (tokens.peek() == p.one)) return std::nullopt;
    powers_left = power;
    tokens.skip();
    whole.value += *group * p.value;
    whole.whole_millions = true;
  }
}

bool two_digits(std::string_view text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

}  // namespace

std::optional<std::int64_t> cents_from_words(std::string_view words) {
  Tokens tokens(words);
  const bool negative = tokens.take("MENOS");
  const std::optional<Whole> whole = whole_part(tokens);
  if (!whole) return std::nullopt;
  if (whole->value == 1) {
    if (!tokens.take("PESO")) return std::nullopt;
  } else {
    if (whole->whole_millions != tokens.take("DE")) return std::nullopt;
    if (!tokens.take("PESOS")) return std::nullopt;
  }
  std::int64_t cents = 0;
  if (tokens.take("CON")) {
    const std::string_view fraction = tokens.peek();
    if (fraction.size() != 6 || !two_digits(fraction.substr(0, 2)) || fraction.substr(2) != "/100" ||
        fraction.substr(0, 2) == "00")
      return std::nullopt;
    cents = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    tokens.skip();
  }
  if (!tokens.take("M/CTE") || !tokens.at_end()) return std::nullopt;
  const std::int64_t total = whole->value * 100 + cents;
  if (negative && total == 0) return std::nullopt;
  return negative ? -total : total;
}

}  // namespace kmp27::voucher
