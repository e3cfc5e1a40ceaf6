// The positive-pay file: the checks an account issued and voided in a period, as the CSV file banks
// take to pay only the checks the company issued (cuenta,numero_cheque,fecha_emision,valor,
// beneficiario,estado; CRLF lines). `kmp27 positive-pay` and the treasury desk write it.
#pragma once

#include <cstddef>
#include <string>

#include "check_register/check_register.h"

namespace kmp27::check_register {

struct PositivePayFile {
  std::string text;
  std::size_t listed = 0;  // checks in the file
  std::size_t taken = 0;   // taken checks of the period left out: whether they reached paper is not known
};

// The account's checks whose issue or void the register recorded on a day from `from` to `to`
// (YYYY-MM-DD), each with the date printed on it, read from the register through this thread's
// connection.
dk71::DbError read_positive_pay(const dk71::BankAccount& account, const std::string& from,
                                const std::string& to, PositivePayFile& file);

}  // namespace kmp27::check_register
