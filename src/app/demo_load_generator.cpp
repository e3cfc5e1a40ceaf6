// `kmp27 init-db --movements N`: movements of the demo company drawn at random, numbered on from
// the last generated one, for benchmarks and load tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "demo_batch.h"
#include "demo_database.h"
#include "demo_rows.h"
#include "demo_seed_data.h"

namespace kmp27::app {

dk71::DbError add_movements(const std::string& url, long count) {
  // Refused before a connection is opened. A count of 0 passes and inserts nothing.
  if (count < 0) return {"el número de movimientos no puede ser negativo"};
  demo::Batch batch(url);
  // The range from GEN up to but excluding GEO selects the keys with the GEN prefix, and SUBSTR
  // from position 4 leaves the digits. The cast makes MAX compare numbers, so 10000000 ranks above
  // 9999999, which as text it would not.
  const auto last = batch.rows(
      "SELECT MAX(CAST(SUBSTR(CNSMBC, 4) AS INTEGER)) FROM MBC WHERE CNSMBC >= 'GEN' AND CNSMBC < 'GEO'");
  // MAX over no rows is null and counts as 0, so numbering starts at 1; after GEN0000250 it goes
  // on at 251.
  const long first =
      last.empty() ? 1 : static_cast<long>(dk71::value_integer(last.front().at(0)).value_or(0)) + 1;

  // The seed depends only on the first number: a run starting at 1 seeds with 28, and a later run,
  // starting higher, gets another sequence.
  std::mt19937 random(static_cast<std::mt19937::result_type>(27 + first));
  const auto pick = [&](std::size_t n) {
    // Both bounds are inclusive, hence n - 1. n must be at least 1, or the unsigned subtraction
    // would wrap.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::poisson_distribution<int> extra_lines(7.0);
  // Whole cents, divided by 100 below: values run from 10,000.00 to 50,000,000.00.
  std::uniform_int_distribution<std::int64_t> cents(1'000'000, 5'000'000'000);
  constexpr const char* kForms[] = {"TRANSF", "EFECTIVO", "INVERSION", "TARJETA", "TRANSF-MIN"};
  constexpr const char* kPayees[] = {"800123456", "79456123", "900555111", "830777888", "52111222"};

  const std::string insert_movement = demo::insert_movement_sql();
  const std::string insert_line = demo::insert_line_sql();
  for (long n = first; n < first + count; ++n) {
    char key[24];
    // Seven digits is a minimum width. A longer number is kept whole, and even the largest 64-bit
    // long fits the buffer.
    std::snprintf(key, sizeof key, "GEN%07ld", n);
    char date[16];
    // Days stop at 28 so that the date exists in every month.
    std::snprintf(date, sizeof date, "2024-%02zu-%02zu", pick(12) + 1, pick(28) + 1);
    const double value = static_cast<double>(cents(random)) / 100.0;
    const std::size_t numbered = pick(20);  // one in ten already carries a check or voucher number
    // Of the 20 outcomes, 0 gives a check number and 1 a voucher number, so no movement gets both.
    // Movement 5 would carry 900005 or 700005.
    const std::string check_number = numbered == 0 ? std::to_string(900000 + n) : "";
    const std::string voucher_number = numbered == 1 ? std::to_string(700000 + n) : "";
    batch.run(insert_movement,
              demo::movement_row(key, demo::kAccounts[pick(std::size(demo::kAccounts))], check_number,
                                 kPayees[pick(std::size(kPayees))], date, value, "", "",
                                 std::string("Pago generado ") + key + "\r\nLote de prueba", voucher_number,
                                 kForms[pick(std::size(kForms))]));
    // At least one line, eight on average before the cap of 30.
    const int lines = std::min(30, 1 + extra_lines(random));
    for (const auto& line : demo::lines_of(key, lines, value, pick(std::size(demo::kChart))))
      batch.run(insert_line, line);
  }
  return batch.finish();
}

}  // namespace kmp27::app
