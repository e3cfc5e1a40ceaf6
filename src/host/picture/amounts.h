// The two ways an amount is written outside the check's own pictures, neither following the process
// locale (Qt's application object sets it from LANG, and printf's "%.2f" would then write
// "2000000,00"). Both round as the pictures do (picture/decimal.h), so a file or a window shows the
// cents the check printed.
#pragma once

#include <string>

namespace kmp27::picture {

// For machines (CSV, JSON, SQL, the journal, the positive-pay file): "." before two decimals, no
// grouping, a minus in front: "2000000.00", "-12.50". NaN and infinities: "nan", "inf", "-inf".
std::string machine_amount(double amount);

// For people, in every window and list: "$1,250,000.00", "-$12.50", "$0.00". NaN and infinities as
// machine_amount writes them, after "$".
std::string screen_amount(double amount);

}  // namespace kmp27::picture
