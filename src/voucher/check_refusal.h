// A check states its whole amount, one a bank can pay, or is not printed: before a number is spent
// on it, its amount, its figures, its two lines of words and the amount those words read back as
// are checked.
#pragma once

#include <string>
#include <string_view>

#include "voucher/working_record.h"

namespace kmp27::voucher {

// Why the check prepared in `check` cannot be printed for `amount`, whose words are `words` (as the
// words routine gave them): "VALOR NO VALIDO PARA CHEQUE " when the amount in cents is zero or
// negative (no bank pays it), "VALOR NO CABE EN EL CHEQUE " when the figures do not hold it, "VALOR
// EN LETRAS NO CABE EN EL CHEQUE " when the two lines do not hold the whole words, "VALOR EN LETRAS
// NO COINCIDE CON EL VALOR " when the lines do not read back as the amount; the caller adds the
// movement's key. Empty when the check can be printed.
std::string check_refusal(const CheckFields& check, double amount, std::string_view words);

}  // namespace kmp27::voucher
