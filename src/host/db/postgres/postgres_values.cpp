/*
 * Converts between Value and libpq's text format in both directions. Outgoing parameters become
 * parallel arrays of texts, type OIDs and pointers; incoming rows are decoded one at a time by a
 * cursor that owns the result, each column according to its type OID.
 */
#include "db/postgres/postgres_values.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace kmp27::dk71 {
namespace {

// Type OIDs of pg_type that the rows are read by.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

Value column_value(const PGresult* result, int row, int column) {
  // Checked first, because PQgetvalue gives an empty string for NULL as well.
  if (PQgetisnull(result, row, column)) return std::monostate{};
  const char* text = PQgetvalue(result, row, column);
  const std::string_view s(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
  switch (PQftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
      std::int64_t n = 0;
      // A number that cannot be read leaves the switch and is returned as its text.
      if (std::from_chars(s.data(), s.data() + s.size(), n).ec == std::errc()) return n;
      break;
    }
    case kFloat4:
    case kFloat8:
    case kNumeric: {
      if (const std::optional<double> d = value_real(std::string(s))) return *d;
      break;
    }
    case kBool:
      return std::int64_t{s == "t" ? 1 : 0};
    default:
      break;
  }
  return std::string(s);
}

class PgCursor final : public Cursor {
 public:
  explicit PgCursor(PgResult result) : result_(std::move(result)) {
    for (int i = 0; i < PQnfields(result_.get()); ++i) columns_.emplace_back(PQfname(result_.get(), i));
  }
  const std::vector<std::string>& columns() const override { return columns_; }
  bool next(std::vector<Value>& row, DbError& error) override {
    // At the end of the rows the error stays empty, which tells the end from a failure.
    error = {};
    if (next_ >= PQntuples(result_.get())) return false;
    row.clear();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
      row.push_back(column_value(result_.get(), next_, i));
    ++next_;
    return true;
  }

 private:
  PgResult result_;
  std::vector<std::string> columns_;
  int next_ = 0;
};

}  // namespace

PgParameters::PgParameters(std::span<const Value> params) {
  for (const Value& value : params) {
    const auto* real = std::get_if<double>(&value);
    if (real != nullptr && !std::isfinite(*real)) {
      // NaN is tested first, since it compares false with 0 and would otherwise become Infinity.
      texts.emplace_back(std::isnan(*real) ? "NaN" : *real < 0 ? "-Infinity" : "Infinity");
    } else {
      texts.push_back(value_text(value));
    }
    types.push_back(real != nullptr ? kFloat8 : std::holds_alternative<std::int64_t>(value) ? kInt8 : 0);
  }
  // Runs after texts is complete: growing that vector moves its strings, and pointers taken
  // earlier could dangle. The pointers borrow from texts, which must stay unchanged while they are
  // in use.
  for (std::size_t k = 0; k < params.size(); ++k)
    pointers.push_back(std::holds_alternative<std::monostate>(params[k]) ? nullptr : texts[k].c_str());
}

std::int64_t pg_changed_rows(const PGresult* result) {
  const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
  std::int64_t n = 0;
  // For a command without a row count libpq gives an empty string, so nothing is parsed and n
  // stays 0.
  std::from_chars(tuples, tuples + std::char_traits<char>::length(tuples), n);
  return n;
}

std::unique_ptr<Cursor> pg_rows(PgResult result) {
  return std::make_unique<PgCursor>(std::move(result));
}

void PgResultDeleter::operator()(PGresult* result) const {
  PQclear(result);
}

}  // namespace kmp27::dk71
