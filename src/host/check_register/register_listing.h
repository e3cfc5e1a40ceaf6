// What `kmp27 register` prints: an account's lines (dk71/register_lines.h), each number with its
// state and the numbers with no state as ranges, as a table, CSV or JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check_register/register_lines.h"

namespace kmp27::check_register {

enum class RegisterFormat { Table, Csv, Json };

std::string format_register(const dk71::ListedAccount& account, const std::vector<dk71::RegisterLine>& lines,
                            RegisterFormat format, bool gaps_only);

// Writes a listing's text into the file `path`, whole or not at all; the refusal ("cannot write
// PATH: reason"), or empty.
std::string write_listing(const std::string& text, const std::string& path);

// A field of a CSV line: quoted when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text);

}  // namespace kmp27::check_register
