// The suite's utility routines. Texts in and out are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::trbz {

// The value as one standard SQL string literal: single quotes around it, each quote doubled. The
// value ends at its first NUL byte, as a CSTRING does.
std::string FNSQLFMT(std::string_view value);

// The suite setting `key` from table VSV; `default_value` when it has no value. Only reads.
std::string LEERVSV(std::string_view key, int flag, std::string_view description, std::string_view value_type,
                    std::string_view default_value);

// The amount in words, Colombian Spanish, upper case, ending " M/CTE".
std::string MONTOESC(double amount);

// The current number of the series `prefix` as decimal digits, advanced by one in the same atomic
// step; the empty text for an unknown prefix or when the wait for another run's lock ran out.
std::string OGENGCSS(std::string_view prefix, std::string_view option, std::string_view extra);

}  // namespace kmp27::trbz
