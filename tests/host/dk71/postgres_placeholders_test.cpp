/*
 * Feeds SQL texts to the rewriting of ? marks into PostgreSQL's $1, $2 and compares each whole
 * result, so text that must stay untouched is checked too.
 */
#include <gtest/gtest.h>

#include "dk71/postgres_backend.h"

namespace {

using kmp27::dk71::numbered_placeholders;

// A skipped mark uses up no number: in "SELECT '?', ?" the second mark becomes $1, and an
// unterminated literal runs to the end of the text.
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

}  // namespace
