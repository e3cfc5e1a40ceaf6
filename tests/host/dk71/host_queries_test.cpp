#include "dk71/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../db/sqlite_test_files.h"
#include "dk71/record_buffers.h"
#include "dk71/schema.h"
#include "support/register_guard.h"
#include "test_database.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::TestDatabase;
namespace fs = std::filesystem;

class Schema : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, Schema, kmp27::test::kBothBackends, kmp27::test::backend_name);
class HostQueries : public kmp27::test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, HostQueries, kmp27::test::kBothBackends, kmp27::test::backend_name);

TEST_P(Schema, IsCreatedOnceAndReportsTheTablesItLacks) {
  TestDatabase db(backend());
  ASSERT_TRUE(create_schema(db.path()).ok());  // a second time changes nothing
  std::vector<std::string> missing;
  ASSERT_TRUE(missing_tables(missing).ok());
  EXPECT_TRUE(missing.empty());
  db.exec("DROP TABLE VSV");
  db.exec("DROP TABLE CIGH");
  ASSERT_TRUE(missing_tables(missing).ok());
  EXPECT_EQ(missing, (std::vector<std::string>{"CIGH", "VSV"}));
}

// A SQLite file that holds every table of the schema is switched to WAL by the dictionary's first
// use of it; one that lacks a table (another program's, or one to be refused) is left as it was.
TEST(SqliteSchemaFile, IsSwitchedToWalWhenItHoldsEveryTable) {
  TestDatabase db(kmp27::test::Backend::SQLite);
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "every table" : "one missing");
    const fs::path file = db.dir() / (whole ? "whole.sqlite" : "partial.sqlite");
    std::string tables;
    for (const std::string_view name : schema_table_names())
      if (whole || name != "RCH") tables += "CREATE TABLE " + std::string(name) + " (A);";
    kmp27::test::execute_on_file(file, tables);
    set_database(file.string());
    std::vector<std::string> missing;
    ASSERT_TRUE(missing_tables(missing).ok());
    disconnect();
    EXPECT_EQ(kmp27::test::journal_mode_of(file), whole ? "wal" : "delete");
  }
}

TEST(SchemaDescription, HasAColumnForEveryFieldOfTheRecords) {
  for (int t = 0; t <= static_cast<int>(Table::BCU); ++t) {
    const auto table = static_cast<Table>(t);
    const TableDef* def = find_table_def(table_name(table));
    ASSERT_NE(def, nullptr) << table_name(table);
    for (const ColumnRef& field : record_columns(table)) {
      const bool found = std::any_of(def->columns.begin(), def->columns.end(),
                                     [&](const ColumnDef& c) { return c.name == field.name; });
      EXPECT_TRUE(found) << table_name(table) << "." << field.name;
    }
  }
}

TEST_P(Schema, KeysIgnoreTrailingBlanksAndSortByTheirBytes) {
  TestDatabase db(backend());
  db.exec(
      "INSERT INTO MBC (CNSMBC, COMPANIA, ESTADO) VALUES ('B', '01', ''), ('a', '01', '0'), "
      "('Ñ', '01', ''), ('A10', '01 ', ''), ('A9', '01', '1 '), ('Z', '01', '1'), ('X', '02', '')");
  EXPECT_FALSE(execute(db.side(), "INSERT INTO MBC (CNSMBC) VALUES ('B  ')").ok());  // the same key

  std::vector<std::string> keys;
  ASSERT_TRUE(pending_movements("01   ", keys).ok());
  EXPECT_EQ(keys, (std::vector<std::string>{"A10", "B", "a", "Ñ"}));
  std::vector<std::string> companies;
  ASSERT_TRUE(movement_companies(companies).ok());
  EXPECT_EQ(companies, (std::vector<std::string>{"01", "02"}));
}

TEST_P(HostQueries, PermissionsSettingsAndSeries) {
  TestDatabase db(backend());
  db.exec("INSERT INTO PERMISOS VALUES ('ANA  ', 'TESORERIA', 'KMP27')");
  db.exec("INSERT INTO VSV (CLAVE, VALOR) VALUES ('RPT:Logo', '/srv/logos/año.bmp'), ('VACIA', '  ')");
  db.exec("INSERT INTO GCSS VALUES ('PCIG', 41)");

  const struct {
    const char* user;
    const char* application;
    const char* process;
    bool granted;
  } permissions[] = {{"ANA", "TESORERIA   ", "KMP27", true},
                     {"ANA", "TESORERIA", "KMP28", false},
                     // A user code matches whatever the case of its letters a to z.
                     {"ana", "TESORERIA", "KMP27", true},
                     {"Ana  ", "TESORERIA", "KMP27", true},
                     {"PEDRO", "TESORERIA", "KMP27", false}};
  for (const auto& p : permissions) {
    bool granted = !p.granted;
    ASSERT_TRUE(has_permission(p.user, p.application, p.process, granted).ok());
    EXPECT_EQ(granted, p.granted) << p.user << "/" << p.application << "/" << p.process;
  }

  const struct {
    const char* key;
    std::optional<std::string> value;
  } settings[] = {{"RPT:Logo", "/srv/logos/a\xF1o.bmp"}, {"VACIA", std::nullopt}, {"NADA", std::nullopt}};
  for (const auto& s : settings) {
    std::optional<std::string> value = "stale";
    ASSERT_TRUE(read_setting(s.key, value).ok());
    EXPECT_EQ(value, s.value) << s.key;
  }

  for (std::int64_t expected : {41, 42, 43}) {
    std::optional<std::int64_t> value;
    ASSERT_TRUE(next_in_series("PCIG", value).ok());
    EXPECT_EQ(value, expected);
  }
  std::optional<std::int64_t> unknown = 1;
  ASSERT_TRUE(next_in_series("NOPE", unknown).ok());
  EXPECT_EQ(unknown, std::nullopt);
}

TEST(UnreachableDatabase, IsReportedOnOneLineWithoutBeingCreated) {
  TestDatabase db;
  const std::string absent = (db.dir() / "absent.sqlite").string();
  const std::string not_a_database = (db.dir() / "text.sqlite").string();
  std::ofstream(not_a_database) << "this is not a database, only some text that fills the first page";
  for (const std::string& url : {absent, "sqlite:" + absent, not_a_database,
                                 std::string("postgresql://ana:secret@127.0.0.1:1/treasury")}) {
    set_database(url);
    std::vector<std::string> missing;
    const DbError status = missing_tables(missing);
    EXPECT_FALSE(status.ok()) << url;
    EXPECT_EQ(status.message.find('\n'), std::string::npos) << status.message;
    EXPECT_EQ(status.message.find("secret"), std::string::npos) << status.message;
  }
  EXPECT_FALSE(fs::exists(absent));
  set_database("sqlite:" + db.path());
  std::vector<std::string> missing;
  EXPECT_TRUE(missing_tables(missing).ok());
}

}  // namespace

namespace {

// database_changed() asked until it says so; false when it never did within the time.
bool seen_changed() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    bool changed = false;
    EXPECT_TRUE(database_changed(changed).ok());
    if (changed || std::chrono::steady_clock::now() >= deadline) return changed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool changed_now() {
  bool changed = false;
  EXPECT_TRUE(database_changed(changed).ok());
  return changed;
}

}  // namespace

// What a desk's look sees: each committed change of movements, the register or a counter made by
// another connection, once; and init-db gives an older PostgreSQL database the triggers that tell
// (a change rolled back is the desks' test's).
TEST_P(HostQueries, ALookSeesEachCommittedChangeOfAnotherConnectionOnce) {
  TestDatabase db(backend());
  EXPECT_TRUE(changed_now()) << "the first look knows nothing of what came before";
  EXPECT_FALSE(changed_now());
  const char* const changes[] = {
      "INSERT INTO BCT (BANCO, CTA_LLAVE2, CUENTA, CONSECUTIVO) VALUES ('0001', 'CTE', '111-1', 1)",
      "UPDATE BCT SET CONSECUTIVO = 2",
      "INSERT INTO MBC (CNSMBC) VALUES ('M1')",
      "UPDATE MBC SET ESTADO = '1'",
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO) VALUES ('0001', 'CTE', '111-1', 1, 'IM')",
      "UPDATE RCH SET ESTADO = 'AN'",
      "DELETE FROM RCH",
  };
  for (const char* change : changes) {
    kmp27::testing::around_guard(db, "RCH", [&] { db.exec(change); });
    EXPECT_TRUE(seen_changed()) << change;
    EXPECT_FALSE(changed_now()) << change;
  }

  if (!db.is_postgres()) return;
  db.exec("DROP TRIGGER kmp27_aviso ON MBC");
  db.exec("UPDATE MBC SET ESTADO = '1'");
  db.exec("UPDATE BCT SET CONSECUTIVO = 4");
  ASSERT_TRUE(seen_changed());
  EXPECT_EQ(value_integer(db.value("SELECT COUNT(*) FROM pg_trigger WHERE tgname = 'kmp27_aviso'")), 2);
  ASSERT_TRUE(create_schema(db.path()).ok());
  EXPECT_EQ(value_integer(db.value("SELECT COUNT(*) FROM pg_trigger WHERE tgname = 'kmp27_aviso'")), 3);
  db.exec("UPDATE MBC SET ESTADO = ''");
  EXPECT_TRUE(seen_changed());
}
