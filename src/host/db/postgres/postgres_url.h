// A PostgreSQL connection string read the way libpq reads it (a postgresql:// or postgres:// URI
// with its percent-escapes and query parameters, or keyword=value pairs), so that what is shown of
// it never holds the password, whichever form it was written in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmp27::dk71 {

struct PostgresUrl {
  // Why the string is not used, in a text that quotes none of it; empty when libpq can use it.
  std::string refusal;
  // The password and the key's pass phrase (password, sslpassword) as libpq reads them, escapes
  // decoded.
  std::vector<std::string> secrets;
  // The same connection written again from what libpq read, without the password: a URI stays a
  // URI, keyword=value pairs stay pairs. Of a string that is refused, only the URI's scheme.
  std::string shown;
};

PostgresUrl read_postgres_url(std::string_view url);

// `message` with every copy of a secret replaced by "***".
std::string without_password(std::string message, const PostgresUrl& url);

}  // namespace kmp27::dk71
