#include "demo_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "../host/dk71/test_database.h"
#include "dk71/user_rights.h"

namespace {

using kmp27::dk71::Value;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;

class DemoDatabase : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, DemoDatabase, kmp27::test::kBothBackends, kmp27::test::backend_name);

std::int64_t count(TestDatabase& db, const std::string& sql) {
  return std::get<std::int64_t>(db.value(sql));
}

// How many movements of several lines do not balance: the last line credits the movement's value
// to the bank ledger, the others debit it between them.
std::int64_t unbalanced_movements(TestDatabase& db) {
  return count(db,
               "SELECT COUNT(*) FROM MBC WHERE (SELECT COUNT(*) FROM MBCD D WHERE D.CNSMBC = MBC.CNSMBC) > 1 "
               "AND (NOT EXISTS (SELECT 1 FROM MBCD D WHERE D.CNSMBC = MBC.CNSMBC AND D.TIPO = 'CR' "
               "AND D.CUENTA = '11100501' AND D.VALOR = MBC.VALOR "
               "AND D.ITEM = (SELECT MAX(E.ITEM) FROM MBCD E WHERE E.CNSMBC = MBC.CNSMBC)) "
               "OR ABS((SELECT SUM(D.VALOR) FROM MBCD D WHERE D.CNSMBC = MBC.CNSMBC AND D.TIPO = 'DB') "
               "- MBC.VALOR) > 0.005)");
}

TEST_P(DemoDatabase, HoldsEveryCaseOfTheCheckRunAndReplacesItselfWhenWrittenAgain) {
  TestDatabase db(backend());
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string(), false).message, "");

  std::vector<std::string> missing;
  ASSERT_TRUE(kmp27::dk71::missing_tables(missing).ok());
  EXPECT_TRUE(missing.empty());
  std::vector<std::string> companies;
  ASSERT_TRUE(kmp27::dk71::movement_companies(companies).ok());
  EXPECT_EQ(companies, std::vector<std::string>{"01"});

  const Rows lines = db.rows(
      "SELECT COUNT(MBCD.CNSMBC) FROM MBC LEFT JOIN MBCD ON MBCD.CNSMBC = MBC.CNSMBC "
      "GROUP BY MBC.CNSMBC");
  std::map<std::int64_t, int> movements_by_lines;
  for (const auto& row : lines) ++movements_by_lines[std::get<std::int64_t>(row.at(0))];
  for (std::int64_t n : {0, 3, 24, 30}) EXPECT_GT(movements_by_lines[n], 0) << n << " lines";
  EXPECT_EQ(unbalanced_movements(db), 0);

  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE ESTADO <> ''"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CBTE <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE OTRO_BENEF = '1' AND BENEFICIARIO <> ''"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE TERCERO NOT IN (SELECT CODIGO FROM PRO)"), 1);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE FORMA_PAGO NOT IN (SELECT CODIGO FROM FPF)"), 1);
  const std::string line_break = db.is_postgres() ? "chr(13) || chr(10)" : "char(13, 10)";
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE OBSERVACIONES LIKE '%' || " + line_break + " || '%'"),
            3);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE VALOR = 987654321.99"), 1);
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
  EXPECT_EQ(std::filesystem::path(logo), std::filesystem::absolute(db.dir() / "logo.bmp"));
  std::ifstream image(logo, std::ios::binary);
  std::string header(2, '\0');
  image.read(header.data(), 2);
  EXPECT_EQ(header, "BM");
  EXPECT_EQ(std::filesystem::file_size(logo), 54u + 200 * 100 * 3);

  const Rows before = db.rows("SELECT * FROM MBCD ORDER BY CNSMBC, ITEM");
  db.exec("UPDATE MBC SET ESTADO = '1', N_CHEQUE = '77'");
  db.exec("UPDATE GCSS SET CONSECUTIVO = 9");
  db.exec("UPDATE BCT SET CONSECUTIVO = CONSECUTIVO + 5");
  const Rows accounts = db.rows("SELECT * FROM BCT ORDER BY BANCO, CTA_LLAVE2, CUENTA");
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string(), true).message, "");
  EXPECT_EQ(db.rows("SELECT * FROM MBCD ORDER BY CNSMBC, ITEM"), before);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE ESTADO <> ''"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE N_CHEQUE <> ''"), 1);
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS WHERE PREFIJO = 'PCIG'"), Value{std::int64_t{1}});
  EXPECT_NE(db.rows("SELECT * FROM BCT ORDER BY BANCO, CTA_LLAVE2, CUENTA"), accounts);
  // Every right to the login, to DEMO and, on a server, to the role the demo was written as.
  const std::int64_t users = backend() == kmp27::test::Backend::PostgreSQL ? 3 : 2;
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM PERMISOS"),
            users * static_cast<std::int64_t>(kmp27::dk71::all_rights().size()));
  for (const kmp27::dk71::Right right : kmp27::dk71::all_rights())
    EXPECT_EQ(
        count(db, "SELECT COUNT(*) FROM PERMISOS WHERE APLICACION = 'TESORERIA' AND PROCESO = '" +
                      std::string(kmp27::dk71::process_code(right)) + "' AND USUARIO IN ('tester', 'DEMO')"),
        2)
        << kmp27::dk71::process_code(right);
}

// Every row of every table, each table's rows sorted, so two snapshots compare whatever order the
// backend returns them in.
std::vector<Rows> every_row(TestDatabase& db) {
  std::vector<Rows> tables;
  for (const kmp27::dk71::TableDef& table : kmp27::dk71::schema_tables()) {
    Rows rows = db.rows("SELECT * FROM " + std::string(table.name));
    std::sort(rows.begin(), rows.end());
    tables.push_back(std::move(rows));
  }
  return tables;
}

// The demo is written only where the demo company has no movements, unless their replacement is
// asked for; a refusal writes nothing, the logo included.
TEST_P(DemoDatabase, WrittenWhereTheCompanyHasMovementsOnlyWhenTold) {
  struct Case {
    const char* name;
    int movements;  // of company 01 before the demo is written again
    bool replace;
    std::string message;
  };
  const Case cases[] = {
      {"one_movement_kept", 1, false,
       "la compañía 01 ya tiene 1 movimiento; --replace-demo los reemplaza con los de la demostración"},
      {"demo_kept", 12, false,
       "la compañía 01 ya tiene 12 movimientos; --replace-demo los reemplaza con los de la demostración"},
      {"demo_replaced", 12, true, ""},
      {"other_company_only", 0, false, ""},
  };
  for (const Case& c : cases) {
    TestDatabase db(backend());
    if (c.movements > 0) {
      ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string(), false).message, "") << c.name;
    }
    if (c.movements == 1) db.exec("DELETE FROM MBC WHERE CNSMBC <> 'CE-0001'");
    db.exec("INSERT INTO MBC (CNSMBC, COMPANIA, VALOR, ESTADO) VALUES ('OTRA-1', '02', 5, '1')");
    db.exec("UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = 'CE-0001'");
    std::ofstream(db.dir() / "logo.bmp", std::ios::binary) << "not the logo";
    const std::vector<Rows> before = every_row(db);

    EXPECT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string(), c.replace).message, c.message)
        << c.name;

    const std::vector<Rows> after = every_row(db);
    std::ifstream logo(db.dir() / "logo.bmp", std::ios::binary);
    const std::string logo_bytes{std::istreambuf_iterator<char>(logo), std::istreambuf_iterator<char>()};
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE COMPANIA = '02'"), 1) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(after, before) << c.name;
      EXPECT_EQ(logo_bytes, "not the logo") << c.name;
    } else {
      EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE COMPANIA = '01'"), 12) << c.name;
      EXPECT_EQ(count(db, "SELECT COUNT(*) FROM MBC WHERE ESTADO = '1' AND COMPANIA = '01'"), 0) << c.name;
      EXPECT_TRUE(logo_bytes.starts_with("BM")) << c.name;
    }
  }
}

TEST_P(DemoDatabase, AddedMovementsContinueTheKeysWithAboutEightLinesEach) {
  TestDatabase db(backend());
  ASSERT_EQ(kmp27::app::write_demo(db.path(), "tester", db.dir().string(), false).message, "");
  const std::int64_t demo_movements = count(db, "SELECT COUNT(*) FROM MBC");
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
  EXPECT_NEAR(std::get<double>(per_movement[0][2]), 8.0, 0.5);
  EXPECT_EQ(unbalanced_movements(db), 0);
  const std::int64_t numbered =
      count(db, "SELECT COUNT(*) FROM MBC WHERE CNSMBC LIKE 'GEN%' AND (N_CHEQUE <> '' OR N_CBTE <> '')");
  EXPECT_GT(numbered, 60);
  EXPECT_LT(numbered, 140);
  EXPECT_EQ(
      count(db,
            "SELECT COUNT(*) FROM MBCD WHERE CNSMBC LIKE 'GEN%' AND CNSMBC NOT IN (SELECT CNSMBC FROM MBC)"),
      0);
}

}  // namespace
