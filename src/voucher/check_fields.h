// The check's own fields from the movement: date parts, the amount in figures framed by asterisks
// and the amount in words over two lines of 65 characters, no word cut in two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "voucher/preparation.h"

namespace kmp27::voucher {

inline constexpr std::size_t kWordsLine = 65;

void fill_check_fields(Preparation& state);
// The same fields for an amount and a day number (0: no date, the parts stay blank); returns the
// whole amount in words.
std::string fill_check_fields(double amount, std::int32_t day, WorkingRecord& loc, CheckFields& check);

// The payee line of the check: the name framed by asterisks.
std::string framed_payee(std::string_view name);

// Where the amount in words is split: 65 when it fits one line, else the last blank among the
// first 65 characters of the words without leading blanks; 65 when there is none.
std::size_t words_cut_position(std::string_view words);

// The figure of picture "N$16.2" centred in 18 positions, every blank an asterisk and the
// currency sign the only blank.
std::string framed_figure(double amount);

}  // namespace kmp27::voucher
