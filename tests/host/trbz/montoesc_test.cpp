/*
 * Checks in two ways that MONTOESC writes an amount as Spanish words. A table fixes the exact text
 * where the wording changes, and a random run turns the words back into numbers and compares them
 * with the digits that format_picture prints for the same amount. The reader refuses wording that
 * breaks its rules, so the random run tests grammar as well as value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "trbz/trbz.h"

namespace {

using kmp27::trbz::MONTOESC;

TEST(Montoesc, WritesAmountsInWords) {
  struct Case {
    double amount;
    std::string words;
  };
  // The amounts sit where the wording turns. 0.999 rounds to 1.00 and so takes the singular PESO,
  // 1000 is MIL without UN, and DE comes before PESOS at whole millions, so 1000000 has it and
  // 1000001 does not. The sign follows the rounded amount: -0.005 becomes one cent and keeps
  // MENOS, while -0.004 becomes zero and loses it.
  const Case cases[] = {
      {0, "CERO PESOS M/CTE"},
      {0.5, "CERO PESOS CON 50/100 M/CTE"},
      {0.05, "CERO PESOS CON 05/100 M/CTE"},
      {0.004, "CERO PESOS M/CTE"},
      {0.999, "UN PESO M/CTE"},
      {1, "UN PESO M/CTE"},
      {1.5, "UN PESO CON 50/100 M/CTE"},
      {2, "DOS PESOS M/CTE"},
      {12.5, "DOCE PESOS CON 50/100 M/CTE"},
      {16, "DIECIS\xC9IS PESOS M/CTE"},
      {21, "VEINTI\xDAN PESOS M/CTE"},
      {22, "VEINTID\xD3S PESOS M/CTE"},
      {23, "VEINTITR\xC9S PESOS M/CTE"},
      {26, "VEINTIS\xC9IS PESOS M/CTE"},
      {31, "TREINTA Y UN PESOS M/CTE"},
      {40, "CUARENTA PESOS M/CTE"},
      {100, "CIEN PESOS M/CTE"},
      {101, "CIENTO UN PESOS M/CTE"},
      {115, "CIENTO QUINCE PESOS M/CTE"},
      {500, "QUINIENTOS PESOS M/CTE"},
      {777, "SETECIENTOS SETENTA Y SIETE PESOS M/CTE"},
      {999, "NOVECIENTOS NOVENTA Y NUEVE PESOS M/CTE"},
      {1000, "MIL PESOS M/CTE"},
      {1001, "MIL UN PESOS M/CTE"},
      {2000, "DOS MIL PESOS M/CTE"},
      {21000, "VEINTI\xDAN MIL PESOS M/CTE"},
      {100000, "CIEN MIL PESOS M/CTE"},
      {101000, "CIENTO UN MIL PESOS M/CTE"},
      {1000000, "UN MILL\xD3N DE PESOS M/CTE"},
      {1000001, "UN MILL\xD3N UN PESOS M/CTE"},
      {1001000, "UN MILL\xD3N MIL PESOS M/CTE"},
      {1500000, "UN MILL\xD3N QUINIENTOS MIL PESOS M/CTE"},
      {2000000, "DOS MILLONES DE PESOS M/CTE"},
      {2000000.25, "DOS MILLONES DE PESOS CON 25/100 M/CTE"},
      {21000000, "VEINTI\xDAN MILLONES DE PESOS M/CTE"},
      {1000000000, "MIL MILLONES DE PESOS M/CTE"},
      {999999999.99,
       "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "
       "PESOS CON 99/100 M/CTE"},
      {999999999999.0,
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE "
       "MIL NOVECIENTOS NOVENTA Y NUEVE PESOS M/CTE"},
      {999999999999.99,
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE "
       "MIL NOVECIENTOS NOVENTA Y NUEVE PESOS CON 99/100 M/CTE"},
      {1e12, "UN BILL\xD3N DE PESOS M/CTE"},
      {1e18, "UN TRILL\xD3N DE PESOS M/CTE"},
      // Cents rounded as the figure rounds them.
      {2.675, "DOS PESOS CON 68/100 M/CTE"},
      {1.005, "UN PESO CON 01/100 M/CTE"},
      {-12.5, "MENOS DOCE PESOS CON 50/100 M/CTE"},
      {-1, "MENOS UN PESO M/CTE"},
      {-0.005, "MENOS CERO PESOS CON 01/100 M/CTE"},
      {-0.004, "CERO PESOS M/CTE"},
      // No words for what cannot be written.
      {1e24, ""},
      {1e300, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {-std::numeric_limits<double>::infinity(), ""},
  };
  // As doubles, 2.675 and 1.005 lie slightly below their decimal figures, so rounding the binary
  // value exactly would give 67 and 00 cents instead of the expected 68 and 01.
  for (const Case& c : cases) EXPECT_EQ(MONTOESC(c.amount), c.words) << c.amount;
}

// Reads the words back, with vocabulary of its own; nothing when they break the wording rules.
struct Amount {
  // Holds no sign: read_words refuses MENOS and read_figure drops everything but digits, so the
  // comparison works for amounts from zero up.
  std::int64_t whole = 0;
  // Stays 0 when the words have no CON part.
  int cents = 0;
};

// Numbers add up in small until a scale word moves them on. DOS MILLONES QUINIENTOS MIL UN PESOS
// sets small to 2, then millions to 2000000; small to 500, then thousands to 500000; and leaves
// small at 1, which gives 2500001.
std::optional<Amount> read_words(const std::string& words) {
  // CIEN and CIENTO share the value 100, so the choice between them has to be checked on the word
  // itself.
  static const std::map<std::string, int> numbers = {{"CERO", 0},
                                                     {"UN", 1},
                                                     {"DOS", 2},
                                                     {"TRES", 3},
                                                     {"CUATRO", 4},
                                                     {"CINCO", 5},
                                                     {"SEIS", 6},
                                                     {"SIETE", 7},
                                                     {"OCHO", 8},
                                                     {"NUEVE", 9},
                                                     {"DIEZ", 10},
                                                     {"ONCE", 11},
                                                     {"DOCE", 12},
                                                     {"TRECE", 13},
                                                     {"CATORCE", 14},
                                                     {"QUINCE", 15},
                                                     {"DIECIS\xC9IS", 16},
                                                     {"DIECISIETE", 17},
                                                     {"DIECIOCHO", 18},
                                                     {"DIECINUEVE", 19},
                                                     {"VEINTE", 20},
                                                     {"VEINTI\xDAN", 21},
                                                     {"VEINTID\xD3S", 22},
                                                     {"VEINTITR\xC9S", 23},
                                                     {"VEINTICUATRO", 24},
                                                     {"VEINTICINCO", 25},
                                                     {"VEINTIS\xC9IS", 26},
                                                     {"VEINTISIETE", 27},
                                                     {"VEINTIOCHO", 28},
                                                     {"VEINTINUEVE", 29},
                                                     {"TREINTA", 30},
                                                     {"CUARENTA", 40},
                                                     {"CINCUENTA", 50},
                                                     {"SESENTA", 60},
                                                     {"SETENTA", 70},
                                                     {"OCHENTA", 80},
                                                     {"NOVENTA", 90},
                                                     {"CIEN", 100},
                                                     {"CIENTO", 100},
                                                     {"DOSCIENTOS", 200},
                                                     {"TRESCIENTOS", 300},
                                                     {"CUATROCIENTOS", 400},
                                                     {"QUINIENTOS", 500},
                                                     {"SEISCIENTOS", 600},
                                                     {"SETECIENTOS", 700},
                                                     {"OCHOCIENTOS", 800},
                                                     {"NOVECIENTOS", 900}};

  std::vector<std::string> tokens;
  std::istringstream in(words);
  for (std::string token; in >> token;) tokens.push_back(token);
  // Splitting on blanks hides how many there were, so spacing is checked on the raw text. The
  // empty test comes first because front() needs a character.
  if (words.empty() || words.front() == ' ' || words.find("  ") != std::string::npos) return std::nullopt;
  if (tokens.empty() || tokens.back() != "M/CTE") return std::nullopt;

  Amount amount;
  // All three are in pesos: thousands and millions are already multiplied out.
  std::int64_t millions = 0, thousands = 0, small = 0;
  std::size_t i = 0;
  bool de = false;
  for (; i < tokens.size() && tokens[i] != "PESO" && tokens[i] != "PESOS"; ++i) {
    const std::string& t = tokens[i];
    if (const auto n = numbers.find(t); n != numbers.end()) {
      // CIEN stands alone, CIENTO comes before tens or units.
      const bool number_follows = i + 1 < tokens.size() && numbers.count(tokens[i + 1]) > 0;
      // MIL and MILLONES are not in the table, so CIEN MIL passes and CIENTO MIL is refused.
      if ((t == "CIEN" && number_follows) || (t == "CIENTO" && !number_follows)) return std::nullopt;
      small += n->second;
    } else if (t == "Y") {
      // Y may follow only a bare ten from thirty up: TREINTA leaves 30 and passes, while VEINTE
      // leaves 20 and CIENTO leaves 0 after the remainder, so both are refused.
      if (small % 10 != 0 || small % 100 < 30) return std::nullopt;
    } else if (t == "MIL") {
      if (small == 1) return std::nullopt;  // "UN MIL" is not said
      // MIL with no number before it counts as one thousand.
      thousands += (small == 0 ? 1 : small) * 1000;
      small = 0;
    } else if (t == "MILL\xD3N" || t == "MILLONES") {
      // Thousands count too: in MIL MILLONES they hold 1000, which makes 1000000000.
      const std::int64_t count = thousands + small;
      if ((count == 1) != (t == "MILL\xD3N")) return std::nullopt;
      millions += count * 1000000;
      // Without the reset, the thousands before MILLONES would be added again to the total.
      thousands = small = 0;
    } else if (t == "DE") {
      // Only noted here, because whether DE belongs depends on the finished total.
      de = true;
    } else {
      return std::nullopt;
    }
  }
  // Without a PESO or PESOS the index is past the end, and the next lines would read outside the
  // tokens.
  if (i == tokens.size()) return std::nullopt;
  amount.whole = millions + thousands + small;
  if ((tokens[i] == "PESO") != (amount.whole == 1)) return std::nullopt;
  // Refuses both a missing and a surplus DE. The lower bound is needed for zero, which also
  // divides evenly by a million but reads CERO PESOS.
  if (de != (amount.whole >= 1000000 && amount.whole % 1000000 == 0)) return std::nullopt;
  ++i;
  // After the currency word come either M/CTE alone or three tokens, such as CON 05/100 M/CTE.
  if (tokens.size() - i == 3) {
    const std::string& c = tokens[i + 1];
    // Six characters are two digits and "/100", so 5/100 without its leading zero is refused.
    if (tokens[i] != "CON" || c.size() != 6 || c.substr(2) != "/100") return std::nullopt;
    amount.cents = std::stoi(c.substr(0, 2));
    // Zero cents must be left out, not written as 00/100.
    if (amount.cents == 0) return std::nullopt;
  } else if (tokens.size() - i != 1) {
    return std::nullopt;
  }
  return amount;
}

// Whole part and cents as picture "N$16.2" shows them.
Amount read_figure(double value) {
  // Keeping digits alone drops the currency sign, separators and padding of the picture.
  std::string digits;
  for (const char c : kmp27::picture::format_picture("N$16.2", value)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // The last two digits are the cents: 1250 splits into 12 and 50. The picture must print a digit
  // before them, since stoll throws on an empty string.
  return {std::stoll(digits.substr(0, digits.size() - 2)), std::stoi(digits.substr(digits.size() - 2))};
}

TEST(Montoesc, WordsAgreeWithTheFigure) {
  // The fixed seed gives the same amounts on each run, so a failure can be repeated.
  std::mt19937_64 random(27);
  for (int i = 0; i < 4000; ++i) {
    // At most nine digits, so a double still holds the amount closely enough with three decimals
    // added.
    std::int64_t whole = static_cast<std::int64_t>(random() % 999999999);
    // Random amounts would seldom be whole millions, which are the ones that need DE.
    if (i % 4 == 1) whole -= whole % 1000000;  // whole millions
    if (i % 4 == 2) whole -= whole % 1000;
    // Thousandths on every fourth amount, so that the cents come from rounding.
    const double amount = i % 4 == 3 ? whole + static_cast<double>(random() % 1000) / 1000
                                     : whole + static_cast<double>(random() % 100) / 100;
    const std::string words = MONTOESC(amount);
    const auto read = read_words(words);
    // Must stop here on failure, because the checks below dereference the result.
    ASSERT_TRUE(read) << amount << ": " << words;
    const Amount figure = read_figure(amount);
    // Whole pesos are compared too because rounding can carry: 7.996 must read as 8 with no cents.
    EXPECT_EQ(read->whole, figure.whole) << amount << ": " << words;
    EXPECT_EQ(read->cents, figure.cents) << amount << ": " << words;
  }
}

}  // namespace
