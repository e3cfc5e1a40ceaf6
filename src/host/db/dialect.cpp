/*
 * Splits SQL text into tokens by hand and uses them to rewrite statements or to find the table
 * they name. tokenize() cuts the text into adjoining byte ranges, and Reader views them without
 * blanks and comments, so that the grammar checks can look at neighbouring tokens by index.
 * Changes to the text are made by copying the stretches between token offsets, which keeps the
 * spacing and comments outside the replaced parts as written. The functions share no state; their
 * views and offsets refer to the caller's text, which must outlive the call.
 */
#include "db/dialect.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kmp27::dk71 {
namespace {

// Numbers and keywords are Word too; Literal is single-quoted text, and comments count as Blank.
enum class Kind { Word, QuotedName, Literal, Punct, Blank };

// A half-open byte range [begin, end) of the tokenized text. It holds no characters, so it means
// something only beside that text or a prefix of it.
struct Token {
  Kind kind;
  std::size_t begin;
  std::size_t end;
};

bool is_word_byte(char c) {
  // Where char is signed, bytes of UTF-8 letters are negative; without the cast the test for 0x80
  // and above would never hold and accented names would be split.
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '$' ||
         b >= 0x80;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// End of a quoted token starting at `begin`, closing quote included; a doubled closing quote
// stands for itself. An unterminated one runs to the end of the text.
std::size_t quoted_end(std::string_view s, std::size_t begin, char close) {
  std::size_t i = begin + 1;
  while (i < s.size()) {
    if (s[i] == close) {
      // A closing bracket is not doubled. For 'a''b' the pair at offsets 2 and 3 is skipped and
      // the end is 6.
      if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return s.size();
}

// The tokens cover the text without gaps or overlaps, and every branch moves forward by at least
// one byte, so the loop ends. A prefix such as the X of X'01' becomes a Word of its own before the
// Literal.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t begin = i;
    const char c = s[i];
    Kind kind = Kind::Punct;
    if (is_space(c)) {
      while (i < s.size() && is_space(s[i])) ++i;
      kind = Kind::Blank;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      const std::size_t nl = s.find('\n', i);
      i = nl == std::string_view::npos ? s.size() : nl + 1;
      kind = Kind::Blank;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t close = s.find("*/", i + 2);
      i = close == std::string_view::npos ? s.size() : close + 2;
      kind = Kind::Blank;
    } else if (c == '\'') {
      i = quoted_end(s, i, '\'');
      kind = Kind::Literal;
    } else if (c == '"' || c == '`' || c == '[') {
      i = quoted_end(s, i, c == '[' ? ']' : c);
      kind = Kind::QuotedName;
    } else if (is_word_byte(c)) {
      while (i < s.size() && is_word_byte(s[i])) ++i;
      kind = Kind::Word;
    } else {
      ++i;
    }
    tokens.push_back({kind, begin, i});
  }
  return tokens;
}

char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters alone, whatever the locale; other bytes must be identical.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  return true;
}

// The statement's tokens without blanks and comments, with the name each one spells.
class Reader {
 public:
  // The text may be shorter than the one that was tokenized: tokens ending beyond it are dropped,
  // which is how adapt_statement() leaves out the semicolon and what follows.
  Reader(std::string_view text, const std::vector<Token>& all) : text_(text) {
    for (const Token& t : all)
      if (t.kind != Kind::Blank && t.end <= text.size()) tokens_.push_back(t);
  }

  std::size_t size() const { return tokens_.size(); }
  const Token& at(std::size_t i) const { return tokens_[i]; }
  std::string_view spelling(std::size_t i) const {
    const Token& t = tokens_[i];
    return text_.substr(t.begin, t.end - t.begin);
  }
  bool is_name(std::size_t i) const {
    return i < size() && (tokens_[i].kind == Kind::Word || tokens_[i].kind == Kind::QuotedName);
  }
  bool is_word(std::size_t i, std::string_view word) const {
    return i < size() && tokens_[i].kind == Kind::Word && equal_ignoring_case(spelling(i), word);
  }
  bool is_punct(std::size_t i, char c) const {
    return i < size() && tokens_[i].kind == Kind::Punct && text_[tokens_[i].begin] == c;
  }
  // The identifier a name token stands for: quotes removed, doubled quotes undone.
  std::string name(std::size_t i) const {
    const std::string_view s = spelling(i);
    if (tokens_[i].kind == Kind::Word || s.size() < 2) return std::string(s);
    const char close = s.back();
    std::string out;
    for (std::size_t k = 1; k + 1 < s.size(); ++k) {
      out += s[k];
      // Skips the second quote of a doubled pair; the bound keeps the token's own closing quote
      // out of the comparison.
      if (s[k] == close && close != ']' && k + 2 < s.size() && s[k + 1] == close) ++k;
    }
    return out;
  }

 private:
  std::string_view text_;
  std::vector<Token> tokens_;
};

using Range = std::pair<std::size_t, std::size_t>;

bool ends_set_list(const Reader& r, std::size_t i) {
  for (std::string_view w : {"WHERE", "FROM", "RETURNING", "ORDER", "LIMIT"})
    if (r.is_word(i, w)) return true;
  return false;
}

// Ranges to cut out of an UPDATE: from each qualifier naming the updated table (or its alias) in
// a SET target up to the column name after its point.
std::vector<Range> set_qualifiers(const Reader& r) {
  std::vector<Range> cuts;
  if (!r.is_word(0, "UPDATE")) return cuts;
  std::size_t i = 1;
  // Steps over both words of a conflict clause such as OR REPLACE.
  if (r.is_word(i, "OR")) i += 2;
  if (!r.is_name(i)) return cuts;
  std::vector<std::string> names{r.name(i)};
  ++i;
  if (r.is_punct(i, '.') && r.is_name(i + 1)) {
    // After a schema, the table's own name is what a target may be qualified with.
    names = {r.name(i + 1)};
    i += 2;
  }
  if (r.is_word(i, "AS")) ++i;
  // An alias may come without AS, so the keyword SET must not be taken for one.
  if (r.is_name(i) && !r.is_word(i, "SET")) names.push_back(r.name(i++));
  if (!r.is_word(i, "SET")) return cuts;
  ++i;

  const auto names_table = [&](std::size_t k) {
    if (!r.is_name(k) || !r.is_punct(k + 1, '.') || !r.is_name(k + 2)) return false;
    for (const std::string& n : names)
      if (equal_ignoring_case(r.name(k), n)) return true;
    return false;
  };
  const auto cut_target = [&](std::size_t k) {
    // In "UPDATE MBC SET MBC.ESTADO = 1" the cut is [15, 19): the qualifier and its point, with
    // any blanks before the column.
    if (names_table(k)) cuts.emplace_back(r.at(k).begin, r.at(k + 2).begin);
  };

  while (i < r.size()) {
    if (r.is_punct(i, '(')) {
      // In a column list, "(A, B) = ...", a target starts right after the parenthesis or a comma.
      for (std::size_t k = i + 1; k < r.size() && !r.is_punct(k, ')'); ++k)
        if (k == i + 1 || r.is_punct(k - 1, ',')) cut_target(k);
    } else {
      cut_target(i);
    }
    // Skips the assigned value. Commas and clause words inside parentheses, as in a function call
    // or a subquery, do not end it.
    int depth = 0;
    while (i < r.size()) {
      if (r.is_punct(i, '(')) ++depth;
      if (r.is_punct(i, ')')) --depth;
      if (depth == 0 && (r.is_punct(i, ',') || ends_set_list(r, i))) break;
      ++i;
    }
    if (!r.is_punct(i, ',')) break;
    ++i;
  }
  return cuts;
}

}  // namespace

AdaptedStatement adapt_statement(std::string_view statement) {
  const std::vector<Token> tokens = tokenize(statement);
  std::size_t length = statement.size();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    // A semicolon inside a literal, quoted name or comment belongs to that token and is not seen
    // here.
    if (t.kind != Kind::Punct || statement[t.begin] != ';') continue;
    length = t.begin;
    for (std::size_t rest = k + 1; rest < tokens.size(); ++rest) {
      const Token& after = tokens[rest];
      // Blanks, comments and further semicolons may follow the first one; anything else is a
      // second statement.
      if (after.kind != Kind::Blank && !(after.kind == Kind::Punct && statement[after.begin] == ';'))
        return {{}, "El texto contiene más de una instrucción SQL"};
    }
    break;
  }

  const std::string_view text = statement.substr(0, length);
  const Reader reader(text, tokens);
  std::string out;
  std::size_t from = 0;
  // The cuts come in ascending order without overlapping, which this single pass of copying relies
  // on.
  for (const Range& cut : set_qualifiers(reader)) {
    out.append(text.substr(from, cut.first - from));
    from = cut.second;
  }
  out.append(text.substr(from));
  return {out, {}};
}

namespace {

// The value of a literal token, quotes removed and doubled ones undone; nothing when the text
// ends before its closing quote.
std::optional<std::string> literal_value(std::string_view literal) {
  std::string value;
  for (std::size_t i = 1; i < literal.size(); ++i) {
    if (literal[i] != '\'') {
      value += literal[i];
    } else if (i + 1 < literal.size() && literal[i + 1] == '\'') {
      // Takes one quote of the pair and steps past the other: 'it''s' gives it's.
      value += literal[++i];
    } else {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string first_word(std::string_view statement) {
  std::size_t i = 0;
  while (i < statement.size() && is_space(statement[i])) ++i;
  std::string word;
  for (; i < statement.size() && is_word_byte(statement[i]); ++i)
    word += statement[i] >= 'a' && statement[i] <= 'z' ? static_cast<char>(statement[i] - 'a' + 'A')
                                                       : statement[i];
  return word;
}

std::string statement_table(std::string_view statement) {
  const std::vector<Token> tokens = tokenize(statement);
  const Reader reader(statement, tokens);
  // The token count stands for "not found": it is no valid index, so is_name() refuses it below.
  std::size_t at = reader.size();
  if (reader.is_word(0, "UPDATE")) at = 1;
  for (std::size_t i = 0; at == reader.size() && i + 1 < reader.size(); ++i)
    if (reader.is_word(i, "INTO") || reader.is_word(i, "FROM")) at = i + 1;
  if (!reader.is_name(at)) return {};
  std::string table = reader.name(at);
  for (char& c : table)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return table;
}

LiteralParameters literals_as_parameters(std::string_view statement) {
  LiteralParameters shaped;
  std::size_t from = 0;
  const std::vector<Token> tokens = tokenize(statement);
  const Token* before = nullptr;  // the last token that is not a blank or a comment
  for (const Token& t : tokens) {
    // Kept before the update, since the literal itself becomes the last token seen. Blanks do not
    // count, so LIKE 'a%' still has LIKE before it.
    const Token* const previous = before;
    if (t.kind != Kind::Blank) before = &t;
    if (t.kind != Kind::Literal || (previous != nullptr && previous->kind == Kind::Word)) continue;
    std::optional<std::string> value = literal_value(statement.substr(t.begin, t.end - t.begin));
    if (!value) continue;
    // "A = 'x' AND B = 'y'" becomes "A = ? AND B = ?" with the values x and y, in the order of
    // their placeholders.
    shaped.sql.append(statement.substr(from, t.begin - from)).append("?");
    shaped.values.push_back(std::move(*value));
    from = t.end;
  }
  shaped.sql.append(statement.substr(from));
  return shaped;
}

}  // namespace kmp27::dk71
