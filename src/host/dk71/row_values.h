// Between record buffers (Windows-1252 fields, day numbers) and database values (UTF-8 texts,
// SQL dates).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "dk71/dictionary.h"

namespace kmp27::dk71 {

// Clears the table's buffer and fills each field from the column of the same name (case ignored);
// columns without a field are ignored.
void fill_record(Table table, const std::vector<std::string>& columns, const std::vector<Value>& row);

// The value of the buffer's field `column` as the database stores it (texts without trailing
// blanks; day 0 as NULL); nothing when the record has no such field.
std::optional<Value> field_value(Table table, std::string_view column);

// The values of the named columns in a row; nothing when one is missing.
std::optional<std::vector<Value>> values_of(std::span<const std::string_view> names,
                                            const std::vector<std::string>& columns,
                                            const std::vector<Value>& row);

bool same_name(std::string_view a, std::string_view b);

}  // namespace kmp27::dk71
