// Statements that bring their values as literals run with parameters in their place; what they
// do and return must not change. On SQLite, where no parameter may stand the text runs as written;
// on PostgreSQL a literal after a word (a typed literal) stays, and statements differing only in
// their values share one preparation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/connect.h"
#include "db/connection.h"
#include "test_backends.h"
#include "test_database.h"

namespace {

using namespace kmp27::dk71;
using kmp27::test::PostgresDatabase;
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

// A database of its own on the tests' cluster, and a connection to it; skips without a cluster.
class LiteralStatementsOnPostgres : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    const std::string server = kmp27::test::postgres_server_url(why);
    if (server.empty()) {
      if (kmp27::test::under_ci()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    db_ = std::make_unique<PostgresDatabase>(server);
    DbError error;
    connection_ = connect(db_->url(), {}, error);
    ASSERT_TRUE(connection_) << error.message;
  }
  std::unique_ptr<PostgresDatabase> db_;
  std::unique_ptr<Connection> connection_;
};

TEST_F(LiteralStatementsOnPostgres, BehaveAsWrittenAndArePreparedOncePerShape) {
  Connection* const c = connection_.get();
  DbError error;
  ASSERT_TRUE(execute(*c, "CREATE TABLE T (A TEXT, B INTEGER, D DATE, R DOUBLE PRECISION)").ok());
  ASSERT_TRUE(execute(*c, "INSERT INTO T VALUES ('it''s', 7, '2026-12-25', 12.5), ('b', 8, NULL, 0)").ok());
  const struct {
    const char* sql;
    std::string first;
  } cases[] = {
      {"SELECT A FROM T WHERE B = '7'", "it's"},  // typed by the column, as a literal is
      {"SELECT A FROM T WHERE B = '8'", "b"},
      {"SELECT B FROM T WHERE D = '2026-12-25' AND R = '12.5'", "7"},
      {"SELECT B FROM T WHERE D = DATE '2026-12-25'", "7"},  // a typed literal takes no parameter
      {"SELECT 'x' || A FROM T WHERE A LIKE 'it%'", "xit's"},
      {"SELECT B FROM T WHERE A = 'it''s' /* 'c' */", "7"},
      {"select b from t where a = 'b'", "8"},
  };
  for (int round = 0; round < 2; ++round)  // the second time from the kept prepared forms
    for (const auto& k : cases) {
      Rows rows;
      error = query_rows(*c, k.sql, {}, rows);
      ASSERT_TRUE(error.ok()) << k.sql << ": " << error.message;
      ASSERT_FALSE(rows.empty()) << k.sql;
      EXPECT_EQ(value_text(rows.front().front()), k.first) << k.sql;
    }
  std::int64_t changed = 0;
  std::unique_ptr<Cursor> none;
  ASSERT_TRUE(c->run("UPDATE T SET A = 'new' WHERE B = '8'", {}, none, &changed).ok());
  EXPECT_EQ(changed, 1);
  Rows rows;
  const Value shape[] = {std::string("SELECT A FROM T WHERE B = $1%")};
  ASSERT_TRUE(
      query_rows(*c, "SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE ?", shape, rows).ok());
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(value_text(rows[0][0]), "1") << "two values, one preparation";
  EXPECT_FALSE(query_rows(*c, "SELECT * FROM T WHERE A = 'open", {}, rows).ok());
}

// Another program adds a column to a table while a run goes on: a prepared "SELECT *" would fail
// from then on. Outside a transaction it runs again at once, prepared anew; inside one the failure
// stands (the transaction is aborted), and the next use prepares it again.
TEST_F(LiteralStatementsOnPostgres, AStatementPreparedBeforeItsTableChangedIsPreparedAgain) {
  Connection& c = *connection_;
  ASSERT_TRUE(execute(c, "CREATE TABLE T (A TEXT, B INTEGER)").ok());
  ASSERT_TRUE(execute(c, "INSERT INTO T VALUES ('a', 1)").ok());
  Rows rows;
  ASSERT_TRUE(query_rows(c, "SELECT * FROM T WHERE A = 'a'", {}, rows).ok());
  ASSERT_TRUE(execute(c, "ALTER TABLE T ADD COLUMN C TEXT DEFAULT 'c'").ok());
  DbError error = query_rows(c, "SELECT * FROM T WHERE A = 'a'", {}, rows);
  ASSERT_TRUE(error.ok()) << error.message;
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(value_text(rows[0].at(2)), "c");

  ASSERT_TRUE(execute(c, "ALTER TABLE T ADD COLUMN D TEXT DEFAULT 'd'").ok());
  ASSERT_TRUE(c.begin_write().ok());
  EXPECT_FALSE(query_rows(c, "SELECT * FROM T WHERE A = 'a'", {}, rows).ok());
  ASSERT_TRUE(c.rollback().ok());
  error = query_rows(c, "SELECT * FROM T WHERE A = 'a'", {}, rows);
  ASSERT_TRUE(error.ok()) << error.message;
  EXPECT_EQ(value_text(rows.at(0).at(3)), "d");
}

}  // namespace
