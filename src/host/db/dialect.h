// The suite writes some statements in its own dialect, e.g. "UPDATE MBC SET MBC.ESTADO = ...",
// which SQLite and PostgreSQL reject. The adapter removes the updated table's qualifier from the
// SET targets and changes nothing else; it reads the text token by token, so string literals,
// quoted identifiers and comments are never touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmp27::dk71 {

struct AdaptedStatement {
  std::string sql;    // the statement to send, without a final semicolon
  std::string error;  // set (and sql empty) when the text holds more than one statement
};

AdaptedStatement adapt_statement(std::string_view statement);

// The word the statement begins with, after blanks, in upper case ("SELECT", "UPDATE"): what kind
// of statement it is. Empty when it begins with anything else.
std::string first_word(std::string_view statement);

// The table a statement works on, in upper case: the one it updates, inserts into or deletes from,
// or the first it selects from ("UPDATE BCT ...", "INSERT INTO RCH ...", "SELECT ... FROM MBC ...");
// empty for one that names none ("BEGIN", "SELECT pg_try_advisory_lock(?)").
std::string statement_table(std::string_view statement);

// The statement with its string literals as parameters ("?") and their values (quotes removed,
// doubled quotes undone), so that statements that differ only in values share one prepared
// form. Literals after a word stay as they are, whether glued to it (X'01', E'a') or not (DATE
// '2026-12-25', LIKE 'a%': a typed literal takes no parameter); so do unterminated ones. A
// statement with none to replace gives no values.
struct LiteralParameters {
  std::string sql;
  std::vector<std::string> values;
};
LiteralParameters literals_as_parameters(std::string_view statement);

}  // namespace kmp27::dk71
