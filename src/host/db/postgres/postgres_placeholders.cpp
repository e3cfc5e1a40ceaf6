// Statements write parameters as `?`; PostgreSQL numbers them. Literals (also E'' and dollar
// quoted ones), quoted names and comments are copied untouched.
#include <algorithm>
#include <cctype>

#include "db/dialect.h"
#include "db/postgres/postgres_backend.h"

namespace kmp27::dk71 {
namespace {

bool is_word_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return std::isalnum(b) != 0 || b == '_' || b >= 0x80;
}

// End of the quoted run opening at `i`; `backslashes` when a backslash escapes the next byte.
std::size_t quoted_end(std::string_view s, std::size_t i, char quote, bool backslashes) {
  for (++i; i < s.size(); ++i) {
    if (backslashes && s[i] == '\\') {
      ++i;
    } else if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return s.size();
}

std::size_t block_comment_end(std::string_view s, std::size_t i) {
  int depth = 0;
  while (i < s.size()) {
    if (s.compare(i, 2, "/*") == 0) {
      ++depth;
      i += 2;
    } else if (s.compare(i, 2, "*/") == 0) {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return s.size();
}

// $tag$ ... $tag$; npos when the `$` at `i` opens no dollar quote.
std::size_t dollar_quote_end(std::string_view s, std::size_t i) {
  std::size_t j = i + 1;
  if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) != 0) return std::string_view::npos;
  while (j < s.size() && is_word_byte(s[j])) ++j;
  if (j >= s.size() || s[j] != '$') return std::string_view::npos;
  const std::string_view tag = s.substr(i, j - i + 1);
  const std::size_t close = s.find(tag, j + 1);
  return close == std::string_view::npos ? s.size() : close + tag.size();
}

// The statement with its marks numbered, and how many there were.
std::string numbered(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    const bool after_word = i > 0 && is_word_byte(sql[i - 1]);
    std::size_t end = i + 1;
    if (c == '\'') {
      const bool escapes =
          after_word && (sql[i - 1] == 'E' || sql[i - 1] == 'e') && (i < 2 || !is_word_byte(sql[i - 2]));
      end = quoted_end(sql, i, '\'', escapes);
    } else if (c == '"') {
      end = quoted_end(sql, i, '"', false);
    } else if (c == '-' && sql.compare(i, 2, "--") == 0) {
      const std::size_t nl = sql.find('\n', i);
      end = nl == std::string_view::npos ? sql.size() : nl + 1;
    } else if (c == '/' && sql.compare(i, 2, "/*") == 0) {
      end = block_comment_end(sql, i);
    } else if (c == '$' && !after_word) {
      if (const std::size_t quoted = dollar_quote_end(sql, i); quoted != std::string_view::npos) end = quoted;
    } else if (c == '?') {
      out += '$' + std::to_string(next++);
      ++i;
      continue;
    }
    out.append(sql.substr(i, end - i));
    i = end;
  }
  count = next - 1;
  return out;
}

}  // namespace

std::string numbered_placeholders(std::string_view sql) {
  int count = 0;
  return numbered(sql, count);
}

std::optional<ServerParameters> literals_for_server(std::string_view sql) {
  constexpr std::string_view kTakeParameters[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
  if (sql.find_first_of("?$") != std::string_view::npos) return std::nullopt;
  if (std::find(std::begin(kTakeParameters), std::end(kTakeParameters), first_word(sql)) ==
      std::end(kTakeParameters))
    return std::nullopt;
  LiteralParameters shaped = literals_as_parameters(sql);
  int count = 0;
  numbered(shaped.sql, count);
  // Where the server reads the text otherwise than the literals' reader does (a nested comment),
  // the marks would not meet their values.
  if (shaped.values.empty() || count != static_cast<int>(shaped.values.size())) return std::nullopt;
  return ServerParameters{std::move(shaped.sql), {shaped.values.begin(), shaped.values.end()}};
}

}  // namespace kmp27::dk71
