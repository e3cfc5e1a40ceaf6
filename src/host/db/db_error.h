// The one shape of a database failure, from a statement of the module to the host's own queries.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::dk71 {

// The database's own message (UTF-8, one line, never a password or a connection string), its code
// (SQLite: the extended result code in decimal; PostgreSQL: the SQLSTATE) and the statement that
// failed, as the caller wrote it (empty when the failure was none of a statement's: a connection
// that cannot be made, a file). `lock_timeout` when the wait for another run's lock ran out.
struct [[nodiscard]] DbError {
  std::string message;
  std::string code{};
  bool lock_timeout = false;
  bool invalid_value = false;  // a stored number is none: `message` names the column and the value
  std::string statement{};
  bool ok() const { return message.empty(); }
};

// The table whose statement failed, in upper case: the one it writes, or the first it reads;
// `otherwise` when the failure was of no statement that names one.
std::string refused_table(const DbError& error, std::string_view otherwise);

}  // namespace kmp27::dk71
