/*
 * Builds the demo database with write_demo, extends it with add_movements, and checks the result
 * by SQL on both backends. Both functions report success as an empty message, and add_movements is
 * run on a database that write_demo has already filled. The first test counts the special cases,
 * inspects the logo file, then alters the data and writes the demo again to see it restored. The
 * second checks the keys, line counts and numbering of the generated movements.
 */
#include "demo_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "test_database.h"

namespace {

using kmp27::dk71::Value;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;

class DemoDatabase : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, DemoDatabase, kmp27::test::kBothBackends, kmp27::test::backend_name);

// std::get throws when the value is not a 64-bit integer, so this suits COUNT queries and not
// averages or text.
std::int64_t count(TestDatabase& db, const std::string& sql) {
  return std::get<std::int64_t>(db.value(sql));
}

TEST_P(DemoDatabase, HoldsEveryCaseOfTheCheckRunAndReplacesItselfWhenWrittenAgain) {
  TestDatabase db(backend());
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string()).message, "");

  std::vector<std::string> missing;
  ASSERT_TRUE(kmp27::dk71::missing_tables(missing).ok());
  EXPECT_TRUE(missing.empty());
  std::vector<std::string> companies;
  ASSERT_TRUE(kmp27::dk71::movement_companies(companies).ok());
  EXPECT_EQ(companies, std::vector<std::string>{"01"});

  // The left join keeps movements without lines, and counting the MBCD column instead of * gives
  // them 0, since their joined column is null.
  const Rows lines = db.rows(
      "SELECT COUNT(MBCD.CNSMBC) FROM MBC LEFT JOIN MBCD ON MBCD.CNSMBC = MBC.CNSMBC "
      "GROUP BY MBC.CNSMBC");
  std::map<std::int64_t, int> movements_by_lines;
  for (const auto& row : lines) ++movements_by_lines[std::get<std::int64_t>(row.at(0))];
  // Looking up a line count that no movement has inserts a 0, which then fails the comparison.
  for (std::int64_t n : {0, 3, 24, 30}) EXPECT_GT(movements_by_lines[n], 0) << n << " lines";

  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE ESTADO <> ''"), 0);
  // These counts are exact, so a demo movement added with one of these traits changes the expected
  // number here.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CBTE <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE OTRO_BENEF = '1' AND BENEFICIARIO <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE TERCERO NOT IN (SELECT CODIGO FROM PRO)"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE FORMA_PAGO NOT IN (SELECT CODIGO FROM FPF)"), 1);
  // The carriage return and line feed are built in SQL, and the backends spell that differently:
  // chr gives one character per call, char takes both codes at once.
  const std::string line_break = db.is_postgres() ? "chr(13) || chr(10)" : "char(13, 10)";
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE OBSERVACIONES LIKE '%' || " + line_break + " || '%'"),
            3);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE VALOR = 987654321.99"), 1);
  // " T" and "t" must be stored as they are, distinct from "T". The expected order puts the blank
  // first and lowercase last.
  EXPECT_EQ(db.rows("SELECT TIPO FROM FPF ORDER BY TIPO"), (Rows{{std::string(" T")},
                                                                 {std::string("I")},
                                                                 {std::string("M")},
                                                                 {std::string("O")},
                                                                 {std::string("T")},
                                                                 {std::string("X")},
                                                                 {std::string("t")}}));
  EXPECT_EQ(
      count(db, "SELECT COUNT(*) FROM PRO WHERE NOMBRE IN ('JOSÉ NÚÑEZ ARAÑA', 'PEÑALOSA & CÍA. S.A.S.')"),
      2);
  EXPECT_EQ(count(db,
                  "SELECT COUNT(*) FROM PERMISOS WHERE APLICACION = 'TESORERIA' AND PROCESO = 'KMP27' "
                  "AND USUARIO IN ('tester', 'DEMO')"),
            2);
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PCIG'"), Value{std::int64_t{1}});

  const std::string logo = std::get<std::string>(db.value("SELECT VALOR FROM VSV WHERE CLAVE = 'RPT:Logo'"));
  EXPECT_TRUE(std::filesystem::path(logo).is_absolute()) << logo;
  // The stored path must be absolute, so the logo is found whatever the working directory is.
  EXPECT_EQ(std::filesystem::path(logo), std::filesystem::absolute(db.dir() / "logo.bmp"));
  std::ifstream image(logo, std::ios::binary);
  std::string header(2, '\0');
  image.read(header.data(), 2);
  EXPECT_EQ(header, "BM");
  // A BMP starts with "BM" and 54 bytes of headers. 200 by 100 pixels at 3 bytes each add 60,000,
  // and a row of 600 bytes is a multiple of four, so it needs no padding: 60,054 in all.
  EXPECT_EQ(std::filesystem::file_size(logo), 54u + 200 * 100 * 3);

  // The lines are copied before the changes and must come back identical after the second writing.
  const Rows before = db.rows("SELECT * FROM MBCD ORDER BY CNSMBC, ITEM");
  db.exec("UPDATE MBC SET ESTADO = '1', N_CHEQUE = '77'");
  db.exec("UPDATE GCSS SET CONSECUTIVO = 9");
  db.exec("UPDATE BCT SET CONSECUTIVO = CONSECUTIVO + 5");
  // Copied after the counters were raised by 5, so a difference at the end shows that the accounts
  // were written again.
  const Rows accounts = db.rows("SELECT * FROM BCT ORDER BY BANCO, CTA_LLAVE2, CUENTA");
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string()).message, "");
  EXPECT_EQ(db.rows("SELECT * FROM MBCD ORDER BY CNSMBC, ITEM"), before);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE ESTADO <> ''"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), 1);
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PCIG'"), Value{std::int64_t{1}});
  EXPECT_NE(db.rows("SELECT * FROM BCT ORDER BY BANCO, CTA_LLAVE2, CUENTA"), accounts);
  // Still two rows, so the second writing did not add the permissions again.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM PERMISOS"), 2);
}

TEST_P(DemoDatabase, AddedMovementsContinueTheKeysWithAboutEightLinesEach) {
  TestDatabase db(backend());
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string()).message, "");
  const std::int64_t demo_movements = count(db, "SELECT COUNT(*) FROM MBC");
  // Two calls, so that the second has to find the last key and go on from GEN0001001. The keys are
  // padded with zeros to seven digits, which lets MIN and MAX on text follow the numeric order.
  ASSERT_EQ(kmp27::app::add_movements(db.path(), 1000).message, "");
  ASSERT_EQ(kmp27::app::add_movements(db.path(), 10).message, "");

  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC"), demo_movements + 1010);
  EXPECT_EQ(db.rows("SELECT MIN(CNSMBC), MAX(CNSMBC) FROM MBC WHERE CNSMBC LIKE 'GEN%'"),
            (Rows{{std::string("GEN0000001"), std::string("GEN0001010")}}));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE COMPANIA <> '01'"), 0);
  const Rows per_movement = db.rows(
      "SELECT MIN(n), MAX(n), AVG(n) FROM (SELECT COUNT(*) AS n FROM MBCD "
      "WHERE CNSMBC LIKE 'GEN%' GROUP BY CNSMBC) AS per_movement");
  EXPECT_GE(std::get<std::int64_t>(per_movement[0][0]), 1);
  EXPECT_LE(std::get<std::int64_t>(per_movement[0][1]), 30);
  // Over 1010 movements this allows an average from 7.5 to 8.5, or 7,575 to 8,585 lines in total.
  EXPECT_NEAR(std::get<double>(per_movement[0][2]), 8.0, 0.5);
  const std::int64_t numbered =
      count(db, "SELECT COUNT(*) FROM MBC WHERE CNSMBC LIKE 'GEN%' AND (N_CHEQUE <> '' OR N_CBTE <> '')");
  // About a tenth of the 1010 generated movements should already carry a number; the bounds leave
  // room for 61 to 139.
  EXPECT_GT(numbered, 60);
  EXPECT_LT(numbered, 140);
  // No generated line may point to a movement that does not exist.
  EXPECT_EQ(
      count(db,
            "SELECT COUNT(*) FROM MBCD WHERE CNSMBC LIKE 'GEN%' AND CNSMBC NOT IN (SELECT CNSMBC FROM MBC)"),
      0);
}

}  // namespace
