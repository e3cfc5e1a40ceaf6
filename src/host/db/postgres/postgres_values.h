// Values between the dictionary and libpq, in libpq's text format: parameters going out, the rows
// of a result coming back. Only the PostgreSQL backend uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "db/connection.h"

// libpq's result handle, as libpq-fe.h declares it.
typedef struct pg_result PGresult;

namespace kmp27::dk71 {

struct PgResultDeleter {
  void operator()(PGresult* result) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// Each value as text, the server's own input form: numbers typed (int8, float8), texts left for
// the server to type by where they stand (a date column takes "YYYY-MM-DD", a text column the
// text), NULL as a null pointer.
struct PgParameters {
  explicit PgParameters(std::span<const Value> params);
  std::vector<std::string> texts;
  std::vector<unsigned int> types;  // type OIDs, 0: the server's choice
  std::vector<const char*> pointers;
};

// The rows of a result: integers, reals and booleans as numbers, everything else as text.
std::unique_ptr<Cursor> pg_rows(PgResult result);
// The rows a command wrote, as its command tag tells.
std::int64_t pg_changed_rows(const PGresult* result);

}  // namespace kmp27::dk71
