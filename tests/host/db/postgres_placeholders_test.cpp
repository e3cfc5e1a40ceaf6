/*
 * Checks how statement text is prepared for PostgreSQL, on strings alone. literals_for_server
 * swaps literals for ? marks and returns their values, or returns nothing when the text is to go
 * as written; numbered_placeholders turns ? marks into $1, $2 and so on. Both depend on finding
 * where literals and comments end by the server's rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "db/postgres/postgres_backend.h"

namespace {

using kmp27::dk71::literals_for_server;
using kmp27::dk71::numbered_placeholders;

// Numbers count the marks replaced, not the question marks seen. In E'\' ?' the backslash escapes
// the quote, so the literal runs on past its ? and the next free mark becomes $1.
TEST(PostgresPlaceholders, NumbersMarksOutsideLiteralsNamesAndComments) {
  const struct {
    const char* sql;
    const char* sent;
  } cases[] = {
      {"SELECT 1", "SELECT 1"},
      {"UPDATE BCT SET C = ? WHERE A = ? AND B = ?", "UPDATE BCT SET C = $1 WHERE A = $2 AND B = $3"},
      {"SELECT '?', ?", "SELECT '?', $1"},
      {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1"},
      {"SELECT E'\\' ?', ?", "SELECT E'\\' ?', $1"},
      {"SELECT '\\', ?", "SELECT '\\', $1"},  // standard conforming: a backslash is itself
      {"SELECT \"a?\" FROM T WHERE X = ?", "SELECT \"a?\" FROM T WHERE X = $1"},
      {"SELECT ? -- ?\n, ?", "SELECT $1 -- ?\n, $2"},
      {"SELECT /* ? /* ? */ ? */ ?", "SELECT /* ? /* ? */ ? */ $1"},
      {"SELECT $t$ ? $t$, $$?$$, ?", "SELECT $t$ ? $t$, $$?$$, $1"},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_placeholders(c.sql), c.sent) << c.sql;
}

// A text with a ? of its own is left alone, since its marks would mix with the new ones.
// PostgreSQL nests comments, so in the last row 'b' is still commented out, though a scan stopping
// at the first closing sign would take it for a literal.
TEST(PostgresPlaceholders, LiteralsBecomeParametersOnlyWhereTheServerTakesThem) {
  const struct {
    const char* sql;
    const char* sent;  // null: sent as written
    std::vector<std::string> values;
  } cases[] = {
      {"UPDATE MBC SET ESTADO = '1' WHERE COMPANIA = '01' AND  CNSMBC = 'K''1'",
       "UPDATE MBC SET ESTADO = ? WHERE COMPANIA = ? AND  CNSMBC = ?",
       {"1", "01", "K'1"}},
      {" select * from MBCD where CNSMBC = 'K'", " select * from MBCD where CNSMBC = ?", {"K"}},
      {"DELETE FROM T WHERE A = '\\'", "DELETE FROM T WHERE A = ?", {"\\"}},
      {"SELECT * FROM T WHERE A = 'x' AND B = ?", nullptr, {}},  // brings a parameter of its own
      {"SELECT * FROM T WHERE A = $$x$$ OR B = 'y'", nullptr, {}},
      {"SELECT * FROM T WHERE A = 1", nullptr, {}},         // no literal
      {"CREATE TABLE T (A TEXT DEFAULT '')", nullptr, {}},  // takes no parameter
      {"SET lock_timeout = '1s'", nullptr, {}},
      {"SELECTED 'x'", nullptr, {}},
      {"SELECT C FROM T WHERE /* /* */ A = 'b' */ B = 'c'", nullptr, {}},  // a nested comment
  };
  for (const auto& c : cases) {
    const auto shaped = literals_for_server(c.sql);
    if (c.sent == nullptr) {
      EXPECT_FALSE(shaped) << c.sql;
      continue;
    }
    ASSERT_TRUE(shaped) << c.sql;
    EXPECT_EQ(shaped->sql, c.sent) << c.sql;
    std::vector<std::string> values;
    // std::get throws for a value held as another type, so each literal has to arrive as a string.
    for (const auto& v : shaped->values) values.push_back(std::get<std::string>(v));
    EXPECT_EQ(values, c.values) << c.sql;
  }
}

}  // namespace
