/*
 * Moves values between database rows and the record buffers, in both directions, by way of each
 * field's typed reference. Filling a record clears its buffer, pairs fields with columns by name
 * and converts each value to the field's own type; reading a field converts it back to what the
 * database holds. The two conversions must stay in step, so a new kind of field needs a branch in
 * both. Picking values out of a row by column name touches no buffer.
 */
#include "dk71/row_values.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "clock/day_clock.h"
#include "dk71/record_buffers.h"
#include "text/cp1252.h"

namespace kmp27::dk71 {
namespace {

// Joins several lambdas into one visitor, so that std::visit chooses by the field's type and a
// type without a branch fails to compile unless it converts to one that has it.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Works on ASCII letters alone, free of the locale; bytes from 128 up pass unchanged.
char upper_ascii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A value out of range stops at the nearest limit and does not wrap round: 3000000000 becomes
// 2147483647. A value that is no integer becomes 0.
std::int32_t to_int32(const Value& value) {
  const std::int64_t n = value_integer(value).value_or(0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

// A NUL would end the text early in one field and not in another: it becomes a blank, as every
// control character is when printed.
std::string stored_text(const Value& value) {
  std::string text = text::cp1252_from_utf8(value_text(value));
  std::ranges::replace(text, '\0', ' ');
  return text;
}

// Writes one value into the buffer, with a fallback for each type when it cannot be read: 0 for
// integers, day 0 for dates.
void assign(const ColumnRef& column, const Value& value) {
  std::visit(Overloaded{
                 [&](const text::FieldRef& field) { field.assign(stored_text(value)); },
                 [&](Text* field) { *field = stored_text(value); },
                 [&](std::int32_t* field) { *field = to_int32(value); },
                 [&](std::int64_t* field) { *field = value_integer(value).value_or(0); },
                 // An amount that is no number is not taken for zero: it stays no number.
                 [&](double* field) {
                   *field = value_real(value).value_or(std::numeric_limits<double>::quiet_NaN());
                 },
                 [&](Date* field) { field->day = dates::day_from_sql(value_text(value)).value_or(0); },
             },
             column.target);
}

// Each branch names Value as its result because std::visit needs one common type. Day 0 goes out
// as NULL, so a date that assign could not read is not written back as a real day.
Value stored(const ColumnRef& column) {
  return std::visit(Overloaded{
                        [](const text::FieldRef& field) -> Value {
                          return text::utf8_from_1252(text::trim_right(field.view()));
                        },
                        [](Text* field) -> Value { return text::utf8_from_1252(text::trim_right(*field)); },
                        [](std::int32_t* field) -> Value { return std::int64_t{*field}; },
                        [](std::int64_t* field) -> Value { return *field; },
                        [](double* field) -> Value { return *field; },
                        [](Date* field) -> Value {
                          if (field->day == 0) return std::monostate{};
                          return dates::sql_date(field->day);
                        },
                    },
                    column.target);
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

// Clearing first matters: a field whose column is not in the row would otherwise keep the previous
// record's value.
void fill_record(Table table, const std::vector<std::string>& columns, const std::vector<Value>& row) {
  clear(table);
  for (const ColumnRef& field : record_columns(table)) {
    for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
      if (same_name(columns[i], field.name)) {
        assign(field, row[i]);
        // When two columns have the same name, as a join may give, the first one fills the field.
        break;
      }
    }
  }
}

// Unlike fill_record, this compares names exactly, so the column must be written as the field's
// own name is.
std::optional<Value> field_value(Table table, std::string_view column) {
  for (const ColumnRef& field : record_columns(table))
    if (field.name == column) return stored(field);
  return std::nullopt;
}

// The values come in the order of the names and not of the columns, and one missing name gives
// nothing at all, so a caller never gets a partial key.
std::optional<std::vector<Value>> values_of(std::span<const std::string_view> names,
                                            const std::vector<std::string>& columns,
                                            const std::vector<Value>& row) {
  std::vector<Value> values;
  for (std::string_view name : names) {
    std::size_t i = 0;
    while (i < columns.size() && !same_name(columns[i], name)) ++i;
    if (i >= columns.size() || i >= row.size()) return std::nullopt;
    values.push_back(row[i]);
  }
  return values;
}

}  // namespace kmp27::dk71
