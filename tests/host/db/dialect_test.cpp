/*
 * Runs tables of SQL text through three text functions and compares the results exactly, blanks
 * and letter case included. adapt_statement rewrites a single statement or refuses the text,
 * literals_as_parameters moves string literals out into a list of values, and statement_table
 * names one table. All three have to tell code from quoted text, so many rows put SQL look-alikes
 * inside literals.
 */
#include "db/dialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmp27::dk71::adapt_statement;

struct Case {
  const char* in;
  const char* out;
};

// The module's three statements, then the traps around them.
constexpr Case kCases[] = {
    {"UPDATE MBC SET MBC.ESTADO = '1' WHERE MBC.COMPANIA = '01' AND MBC.N_CHEQUE = '' AND  MBC.CNSMBC = 'K1'",
     "UPDATE MBC SET ESTADO = '1' WHERE MBC.COMPANIA = '01' AND MBC.N_CHEQUE = '' AND  MBC.CNSMBC = 'K1'"},
    {"UPDATE MBCD SET MBCD.DOCUMENTO = '457' WHERE MBCD.CNSMBC = 'K1'",
     "UPDATE MBCD SET DOCUMENTO = '457' WHERE MBCD.CNSMBC = 'K1'"},
    {"UPDATE MBC SET N_CBTE = '457' WHERE MBC.CNSMBC = 'K1'",
     "UPDATE MBC SET N_CBTE = '457' WHERE MBC.CNSMBC = 'K1'"},
    {"SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'K1' ORDER BY MBCD.CNSMBC,MBCD.ITEM",
     "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = 'K1' ORDER BY MBCD.CNSMBC,MBCD.ITEM"},
    // several targets; a literal that looks like one
    {"UPDATE MBC SET MBC.A = 1, MBC.B = 'x,MBC.C'", "UPDATE MBC SET A = 1, B = 'x,MBC.C'"},
    {"UPDATE MBC SET MBC.OBSERVACIONES = 'SET MBC.X = 1, MBC.Y = 2' WHERE MBC.CNSMBC = 'K'",
     "UPDATE MBC SET OBSERVACIONES = 'SET MBC.X = 1, MBC.Y = 2' WHERE MBC.CNSMBC = 'K'"},
    {"UPDATE MBC SET MBC.A = 'O''Brien, MBC.B = 2' , MBC.C = 3",
     "UPDATE MBC SET A = 'O''Brien, MBC.B = 2' , C = 3"},
    {"UPDATE MBC SET MBC.A = '''', MBC.B = ''", "UPDATE MBC SET A = '''', B = ''"},
    // comments are left as they are, and skipped
    {"UPDATE MBC /* SET MBC.A = 1 */ SET MBC.B = 2 -- , MBC.C = 3\n, MBC.D = 4",
     "UPDATE MBC /* SET MBC.A = 1 */ SET B = 2 -- , MBC.C = 3\n, D = 4"},
    // commas inside a value, qualifiers in values and filters, other tables
    {"UPDATE MBC SET MBC.A = COALESCE(MBC.B, 'x'), MBC.C = 1",
     "UPDATE MBC SET A = COALESCE(MBC.B, 'x'), C = 1"},
    {"UPDATE MBC SET A = MBC.B WHERE MBC.C = 1", "UPDATE MBC SET A = MBC.B WHERE MBC.C = 1"},
    {"UPDATE MBC SET MBCD.A = 1", "UPDATE MBC SET MBCD.A = 1"},
    {"SELECT MBC.A FROM MBC WHERE MBC.A = 'SET MBC.A = 1'",
     "SELECT MBC.A FROM MBC WHERE MBC.A = 'SET MBC.A = 1'"},
    // case, spacing, quoting, aliases, row values
    {"update mbc set Mbc.estado = '1' where mbc.cnsmbc = 'x'",
     "update mbc set estado = '1' where mbc.cnsmbc = 'x'"},
    {"UPDATE MBC SET MBC . A = 1", "UPDATE MBC SET A = 1"},
    {"UPDATE MBC SET \"MBC\".A = 1", "UPDATE MBC SET A = 1"},
    {"UPDATE MBC SET \"MBC.A\" = 1", "UPDATE MBC SET \"MBC.A\" = 1"},
    {"UPDATE MBC AS M SET M.A = 1, MBC.B = 2", "UPDATE MBC AS M SET A = 1, B = 2"},
    {"UPDATE MBC SET (MBC.A, MBC.B) = (1, 2) WHERE MBC.C = 3",
     "UPDATE MBC SET (A, B) = (1, 2) WHERE MBC.C = 3"},
    // one statement may end with semicolons and blanks
    {"UPDATE MBC SET MBC.A = 1;  ; ", "UPDATE MBC SET A = 1"},
    {"SELECT ';' AS A -- ; DROP TABLE MBC", "SELECT ';' AS A -- ; DROP TABLE MBC"},
    {"", ""},
};

// PostgreSQL reads MBC.A in a SET target as field A of a column MBC, so the qualifier must go
// there, while a value or a filter may keep it. In SET MBC.A = COALESCE(MBC.B, 'x'), MBC.C = 1 the
// comma inside the parentheses starts no target: MBC.B stays and MBC.C becomes C. Under the alias
// M, both M.A and MBC.B lose their qualifier, but MBCD.A keeps its own in an update of MBC.
TEST(DialectAdapter, RemovesTheUpdatedTablesQualifierFromSetTargetsOnly) {
  for (const Case& c : kCases) {
    const auto adapted = adapt_statement(c.in);
    EXPECT_EQ(adapted.error, "") << c.in;
    EXPECT_EQ(adapted.sql, c.out) << c.in;
  }
}

// A semicolon counts only outside literals; blanks and further semicolons may follow it, as a row
// of kCases shows, but no more code. In SELECT ';' ; x the quoted one is passed over and the x
// after the second one causes the refusal. A comment between two statements does not hide the
// second.
TEST(DialectAdapter, RefusesATextWithMoreThanOneStatement) {
  for (const char* text : {"UPDATE MBC SET ESTADO = '1'; DELETE FROM MBC", "SELECT 1; SELECT 2",
                           "SELECT ';' ; x", "SELECT 1;/* */ SELECT 2"}) {
    const auto adapted = adapt_statement(text);
    EXPECT_NE(adapted.error, "") << text;
    // A refusal hands back no SQL, so a caller that misses the error holds no part of the text to
    // run.
    EXPECT_EQ(adapted.sql, "") << text;
  }
}

// A word before a literal can change its meaning, as in X'0A' or DATE '2026-12-25', so such a
// literal stays in the text; the LIKE row shows that a comment between the two makes no
// difference.
TEST(LiteralsAsParameters, ReplaceEachClosedFreeStandingLiteral) {
  using kmp27::dk71::literals_as_parameters;
  const struct {
    const char* in;
    const char* sql;
    // In the order of the marks in sql, without the outer quotes and with doubled ones made
    // single: 'O''Brien' gives O'Brien. An empty literal still takes a mark and an empty value, or
    // the values after it would shift.
    std::vector<std::string> values;
  } cases[] = {
      {"UPDATE MBC SET ESTADO = '1' WHERE COMPANIA = '01' AND N_CHEQUE = '' AND  CNSMBC = 'K1'",
       "UPDATE MBC SET ESTADO = ? WHERE COMPANIA = ? AND N_CHEQUE = ? AND  CNSMBC = ?",
       {"1", "01", "", "K1"}},
      {"SELECT * FROM MBC WHERE A = 'O''Brien' AND B = ''''",
       "SELECT * FROM MBC WHERE A = ? AND B = ?",
       {"O'Brien", "'"}},
      // names, comments and numbers stay; so do literals after a word and an unterminated one
      {"SELECT \"it's\", [a'b] FROM T -- 'x'\n WHERE C = 2 /* 'y' */",
       "SELECT \"it's\", [a'b] FROM T -- 'x'\n WHERE C = 2 /* 'y' */",
       {}},
      {"SELECT X'0A', E'z', 'k' FROM T", "SELECT X'0A', E'z', ? FROM T", {"k"}},
      {"SELECT * FROM T WHERE D = DATE  '2026-12-25' AND N LIKE /* c */ 'a%' AND M = 'm'",
       "SELECT * FROM T WHERE D = DATE  '2026-12-25' AND N LIKE /* c */ 'a%' AND M = ?",
       {"m"}},
      {"SELECT C, 'ok', 'open", "SELECT C, ?, 'open", {"ok"}},
      {"SELECT 'ends''", "SELECT 'ends''", {}},
  };
  for (const auto& c : cases) {
    const auto shaped = literals_as_parameters(c.in);
    EXPECT_EQ(shaped.sql, c.sql) << c.in;
    EXPECT_EQ(shaped.values, c.values) << c.in;
  }
}

// The table a failure names: the one written, else the first one read.
TEST(StatementTable, IsTheTableWrittenElseTheFirstRead) {
  using kmp27::dk71::statement_table;
  const struct {
    const char* in;
    // Upper case however the statement spells or quotes the name, and empty when no table is
    // written or read. FROM inside a literal does not count, and the closing FOR UPDATE of the BCT
    // row must not be taken for a write.
    const char* table;
  } cases[] = {
      {"INSERT INTO RCH (BANCO) VALUES (COALESCE((SELECT MAX(R.NUMERO) FROM RCH R), 0))", "RCH"},
      {"UPDATE BCT SET CONSECUTIVO = ? WHERE BANCO = ?", "BCT"},
      {"  update mbc set N_CHEQUE = ? where CNSMBC = ?", "MBC"},
      {"DELETE FROM rch WHERE NUMERO = ?", "RCH"},
      {"SELECT BANCO FROM BCT WHERE EXISTS (SELECT 1 FROM MBC WHERE CNSMBC = ?) FOR UPDATE", "BCT"},
      {"SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_locks WHERE granted) THEN 1 ELSE 0 END", "PG_LOCKS"},
      {"SELECT 'FROM X' AS a, \"b\" FROM \"Quoted\"", "QUOTED"},
      {"SELECT pg_try_advisory_lock(?)", ""},
      {"BEGIN IMMEDIATE", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(statement_table(c.in), c.table) << c.in;
}

}  // namespace
