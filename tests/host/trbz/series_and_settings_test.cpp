/*
 * Runs LEERVSV, which reads a setting, and OGENGCSS, which draws the next number of a series,
 * against a test database on each backend. Both report failure through their result: the setting
 * falls back to its default, the series gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "../dk71/test_database.h"
#include "trbz/trbz.h"

namespace {

using kmp27::dk71::Value;
using kmp27::test::numbers_up_to;
using kmp27::test::printed_lines;
using kmp27::test::TestDatabase;

// The fixture has the same name as the function it tests, so calls to the function are qualified
// with kmp27::trbz.
class LEERVSV : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, LEERVSV, kmp27::test::kBothBackends, kmp27::test::backend_name);
class OGENGCSS : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, OGENGCSS, kmp27::test::kBothBackends, kmp27::test::backend_name);

std::string logo() {
  return kmp27::trbz::LEERVSV("RPT:Logo", 1, "Logo de la Empresa para Reportes", "Alfanumerica",
                              ".\\Tolvan.Jpg");
}

TEST_P(LEERVSV, GivesTheStoredValueOrTheDefaultAndNeverWrites) {
  TestDatabase db(backend());
  EXPECT_EQ(logo(), ".\\Tolvan.Jpg");
  // A value of blanks counts as no value, so the default still comes back.
  db.exec("INSERT INTO VSV VALUES ('RPT:Logo', '   ', 'Logo de la Empresa para Reportes', 'Alfanumerica')");
  EXPECT_EQ(logo(), ".\\Tolvan.Jpg");
  db.exec("UPDATE VSV SET VALOR = 'C:\\Logos\\Compañía.bmp'");
  EXPECT_EQ(logo(),
            "C:\\Logos\\Compa\xF1\xED"
            "a.bmp");
  // The schema's version is the database's own row, not LEERVSV's.
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM VSV WHERE CLAVE <> 'KMP27:Esquema'"), Value{std::int64_t{1}});

  kmp27::dk71::set_database((db.dir() / "absent.sqlite").string());
  EXPECT_EQ(logo(), ".\\Tolvan.Jpg");
  kmp27::dk71::set_database(db.path());
}

TEST_P(OGENGCSS, DrawsTheSeriesInOrderAndGivesNothingWhenItCannot) {
  TestDatabase db(backend());
  // The row holds the next number to give, so the first draw returns 1. Trailing blanks in the
  // name still reach the same series.
  db.exec("INSERT INTO GCSS VALUES ('PCIG', 1)");
  EXPECT_EQ(kmp27::trbz::OGENGCSS("PCIG", "1", ""), "1");
  EXPECT_EQ(kmp27::trbz::OGENGCSS("PCIG   ", "1", ""), "2");
  EXPECT_EQ(kmp27::trbz::OGENGCSS("NOPE", "1", ""), "");

  db.hold_write_lock();
  // The short timeout makes the draw give up on the held lock quickly. The 3 after the release
  // shows that the failed draw used up no number.
  kmp27::dk71::set_lock_timeout(std::chrono::milliseconds(100));
  EXPECT_EQ(kmp27::trbz::OGENGCSS("PCIG", "1", ""), "");
  kmp27::dk71::set_lock_timeout(std::chrono::seconds(30));
  db.release_write_lock();
  EXPECT_EQ(kmp27::trbz::OGENGCSS("PCIG", "1", ""), "3");

  kmp27::dk71::set_database((db.dir() / "absent.sqlite").string());
  EXPECT_EQ(kmp27::trbz::OGENGCSS("PCIG", "1", ""), "");
  kmp27::dk71::set_database(db.path());
}

TEST_P(OGENGCSS, ProcessesDrawingAtOnceGetEveryNumberOnceWithoutGaps) {
  constexpr int kProcesses = 4;
  constexpr int kEach = 200;
  TestDatabase db(backend());
  db.exec("INSERT INTO GCSS VALUES ('PCIG', 1)");
  const std::vector<std::string> outputs = db.run_in_processes(kProcesses, [](int) {
    std::string out;
    for (int i = 0; i < kEach; ++i) out += kmp27::trbz::OGENGCSS("PCIG", "1", "") + "\n";
    return out;
  });
  // Four processes drawing 200 each must together yield 1 to 800, and the row then holds 801, the
  // next number.
  EXPECT_EQ(printed_lines(outputs), numbers_up_to(kProcesses * kEach));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS"), Value{std::int64_t{kProcesses * kEach + 1}});
}

}  // namespace
