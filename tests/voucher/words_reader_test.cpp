// The check's own reader of its words: every text the words routine writes for an amount that fits
// a check reads back as that amount's cents, and a text with a word missing, misplaced or in the
// wrong number reads as nothing, so that no such fault reaches the paper.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "trbz/trbz.h"
#include "voucher/words_reader.h"

namespace {

using kmp27::trbz::MONTOESC;
using kmp27::voucher::cents_from_words;

// A round trip: MONTOESC writes an amount as words and cents_from_words must give back the same
// cents.
TEST(WordsReader, ReadsWhatTheWordsRoutineWritesForEveryAmountAChequeHolds) {
  // Values are in cents. Literals ending in '00 are grouped as pesos and then cents: 21'000'000'00
  // is 21 million pesos.
  const std::int64_t edges[] = {0,
                                1,
                                50,
                                99,
                                100,
                                101,
                                150,
                                2'100,
                                10'000,
                                100'000,
                                2'100'000,
                                10'000'000,
                                100'000'000,
                                100'100'00,
                                1'000'000'00,
                                1'000'001'00,
                                2'000'000'00,
                                21'000'000'00,
                                -1'250,
                                99'999'999'999,
                                45'445'445'477,
                                13'445'445'477,
                                1'000'000'000'00};
  for (const std::int64_t cents : edges) {
    // Most cents have no exact double, but at these sizes the nearest one still rounds back to the
    // same cent.
    const std::string words = MONTOESC(static_cast<double>(cents) / 100);
    EXPECT_EQ(cents_from_words(words), cents) << words;
  }
  // The fixed seed repeats the same amounts from run to run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937_64 random(2712);
  std::uniform_int_distribution<std::int64_t> amount(-99'999'999'999, 99'999'999'999);
  std::uniform_int_distribution<int> digits(1, 11);
  for (int i = 0; i < 200'000; ++i) {
    // Amounts of every length, not only long ones.
    std::int64_t cents = amount(random);
    // Drops 11 - digits decimal places: 11 keeps the amount whole, while 1 divides ten times and
    // turns 99'999'999'999 into 9. Division truncates toward zero, so small results, zero
    // included, come up often.
    for (int cut = digits(random); cut < 11; ++cut) cents /= 10;
    const std::string words = MONTOESC(static_cast<double>(cents) / 100);
    ASSERT_EQ(cents_from_words(words), cents) << words;
  }
}

TEST(WordsReader, AnythingElseReadsAsNothing) {
  // Many of these are one step from a valid text. "CON 00/100" is refused because whole amounts
  // are written without a cents part, and "UN MIL" because one thousand is written MIL. In
  // "MILL\xD3N" the N is no hex digit, so the escape ends before it.
  const char* const texts[] = {
      "",
      "DOCE PESOS CON",
      "DOCE PESOS CON 50/100 M/CT",
      "DOCE PESOS CON 50/100",
      "DOCE PESOS CON 5/100 M/CTE",
      "DOCE PESOS CON 00/100 M/CTE",
      "DOCE M/CTE",
      "UN PESOS M/CTE",
      "DOS PESO M/CTE",
      "UN MILL\xD3N PESOS M/CTE",
      "UN MILL\xD3N UN DE PESOS M/CTE",
      "DOS MILL\xD3N DE PESOS M/CTE",
      "UN MILLONES DE PESOS M/CTE",
      "UN MILL\xD3N UN MILL\xD3N DE PESOS M/CTE",
      "CIENTO PESOS M/CTE",
      "CIEN UN PESOS M/CTE",
      "VEINTE Y UN PESOS M/CTE",
      "TREINTA Y PESOS M/CTE",
      "UN MIL PESOS M/CTE",
      "MIL MIL PESOS M/CTE",
      "CERO CERO PESOS M/CTE",
      "MENOS CERO PESOS M/CTE",
      "DOCE PESOS M/CTE M/CTE",
      "DOCE PESOS CON 50/100 M/CTE Y",
      "DOCE Y PESOS M/CTE",
      "PESOS M/CTE",
      "doce pesos m/cte",
  };
  // Nothing has to differ from zero, which is the proper reading of "CERO PESOS M/CTE".
  for (const char* text : texts) EXPECT_EQ(cents_from_words(text), std::nullopt) << text;
}

TEST(WordsReader, BlanksBetweenWordsDoNotCount) {
  EXPECT_EQ(cents_from_words("  DOCE  PESOS CON 50/100   M/CTE "), 1250);
  // A thousand million pesos is 1,000,000,000, or 100,000,000,000 cents.
  EXPECT_EQ(cents_from_words("MIL MILLONES DE PESOS M/CTE"), 100'000'000'000);
  EXPECT_EQ(cents_from_words("MENOS VEINTI\xDAN MIL PESOS M/CTE"), -2'100'000);
}

}  // namespace
