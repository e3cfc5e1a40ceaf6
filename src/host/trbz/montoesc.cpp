// The amount in words for the check: Colombian Spanish, upper case with accents, Windows-1252 bytes.
// Words come from the value rounded to cents exactly as picture "N$16.2" rounds it, so the words and
// the figure always agree. The long scale is used (MIL MILLONES, then BILLONES and TRILLONES), which
// covers every amount below 10^24; beyond that, and for NaN or infinity, there are no words: the empty
// text.
#include <array>
#include <string>
#include <string_view>

#include "picture/decimal.h"
#include "trbz/trbz.h"

namespace kmp27::trbz {

namespace {

// Every number here stands before a noun (PESOS, MIL, MILLONES), so one takes its short form: UN,
// not UNO, also in twenty-one and thirty-one.
constexpr std::array<std::string_view, 30> below_thirty = {
    "CERO",         "UN",          "DOS",           "TRES",        "CUATRO",       "CINCO",
    "SEIS",         "SIETE",       "OCHO",          "NUEVE",       "DIEZ",         "ONCE",
    "DOCE",         "TRECE",       "CATORCE",       "QUINCE",      "DIECIS\xC9IS", "DIECISIETE",
    "DIECIOCHO",    "DIECINUEVE",  "VEINTE",        "VEINTI\xDAN", "VEINTID\xD3S", "VEINTITR\xC9S",
    "VEINTICUATRO", "VEINTICINCO", "VEINTIS\xC9IS", "VEINTISIETE", "VEINTIOCHO",   "VEINTINUEVE"};

constexpr std::array<std::string_view, 10> tens = {"",          "",        "",        "TREINTA", "CUARENTA",
                                                   "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};

constexpr std::array<std::string_view, 10> hundreds = {
    "",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
    "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// Powers of a million from the first, singular and plural.
struct Scale {
  std::string_view one, many;
};
constexpr std::array<Scale, 3> scales = {
    {{"MILL\xD3N", "MILLONES"}, {"BILL\xD3N", "BILLONES"}, {"TRILL\xD3N", "TRILLONES"}}};
constexpr std::size_t group_digits = 6;

void add_word(std::string& words, std::string_view word) {
  if (!words.empty()) words += ' ';
  words += word;
}

// 1 to 999.
void add_below_thousand(std::string& words, int n) {
  if (n == 100) return add_word(words, "CIEN");
  if (n >= 100) add_word(words, hundreds[n / 100]);
  const int rest = n % 100;
  if (rest == 0) return;
  if (rest < 30) return add_word(words, below_thirty[rest]);
  add_word(words, tens[rest / 10]);
  if (rest % 10 != 0) {
    add_word(words, "Y");
    add_word(words, below_thirty[rest % 10]);
  }
}

// 1 to 999,999; a thousand is MIL, not UN MIL.
void add_below_million(std::string& words, int n) {
  const int thousands = n / 1000;
  if (thousands > 1) add_below_thousand(words, thousands);
  if (thousands > 0) add_word(words, "MIL");
  if (n % 1000 != 0) add_below_thousand(words, n % 1000);
}

int group_value(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::string MONTOESC(double amount) {
  const auto cents = picture::round_decimal(amount, 2);
  if (!cents || cents->whole.size() > group_digits * (scales.size() + 1)) return {};

  std::string words;
  if (cents->negative) words = "MENOS";
  const std::string& whole = cents->whole;
  // Groups of six digits, from the highest power of a million down to the units.
  const std::string digits =
      std::string((group_digits - whole.size() % group_digits) % group_digits, '0') + whole;
  int last_group = 0;
  for (std::size_t pos = 0; pos < digits.size(); pos += group_digits) {
    last_group = group_value(std::string_view(digits).substr(pos, group_digits));
    if (last_group == 0) continue;
    add_below_million(words, last_group);
    const std::size_t power = (digits.size() - pos) / group_digits - 1;
    if (power > 0) add_word(words, last_group == 1 ? scales[power - 1].one : scales[power - 1].many);
  }

  if (whole == "0") add_word(words, "CERO");
  if (whole == "1") {
    add_word(words, "PESO");
  } else {
    if (last_group == 0 && whole != "0") add_word(words, "DE");
    add_word(words, "PESOS");
  }
  if (cents->fraction != "00") add_word(words, "CON " + cents->fraction + "/100");
  add_word(words, "M/CTE");
  return words;
}

}  // namespace kmp27::trbz
