// Statements that bring their values as literals run with parameters in their place on SQLite;
// what they do and return must not change, and where no parameter may stand the text runs as
// written.
#include <gtest/gtest.h>

#include <string>

#include "dk71/backend.h"
#include "test_database.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::Rows;
using kmp27::test::TestDatabase;

TEST(LiteralStatements, BehaveAsWrittenWhereverTheLiteralsStand) {
  TestDatabase db;
  Connection& c = db.side();
  ASSERT_TRUE(execute(c, "CREATE TABLE T (A TEXT DEFAULT 'z' COLLATE RTRIM, B INTEGER)").ok());
  ASSERT_TRUE(execute(c, "INSERT INTO T (B) VALUES (5)").ok());
  ASSERT_TRUE(execute(c, "INSERT INTO T VALUES ('it''s', '7')").ok());
  const struct {
    const char* sql;
    std::string first;
  } cases[] = {
      {"SELECT A FROM T WHERE B = 5", "z"},           // the default written as a literal
      {"SELECT COUNT(*) FROM T WHERE B = '7'", "1"},  // affinity as for a literal
      {"SELECT B FROM T WHERE A = 'it''s   '", "7"},  // the column's collation
      {"SELECT 'x' || A FROM T WHERE B = 5", "xz"},
      {"SELECT name FROM pragma_table_info('T') WHERE cid = 1", "B"},
  };
  for (int round = 0; round < 2; ++round)  // the second time from the kept prepared forms
    for (const auto& k : cases) {
      Rows rows;
      const DbError error = query_rows(c, k.sql, {}, rows);
      ASSERT_TRUE(error.ok()) << k.sql << ": " << error.message;
      ASSERT_FALSE(rows.empty()) << k.sql;
      EXPECT_EQ(value_text(rows.front().front()), k.first) << k.sql;
    }
  EXPECT_TRUE(execute(c, "PRAGMA user_version = '3'").ok()) << "no parameter may stand in a pragma";
  Rows rows;
  EXPECT_FALSE(query_rows(c, "SELECT * FROM T WHERE A = 'open", {}, rows).ok());
}

}  // namespace
