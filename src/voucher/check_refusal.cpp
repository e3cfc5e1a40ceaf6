/*
 * Decides whether a filled check may be printed, and answers with the reason against it or an
 * empty string. The tests run from the amount itself to the figure, then to the words, which must
 * match the full text and read back to the same cents. The first one that fails gives the answer.
 */
#include "voucher/check_refusal.h"

#include <cstdint>
#include <optional>

#include "picture/decimal.h"
#include "voucher/words_reader.h"

namespace kmp27::voucher {
namespace {

// Words apart by one blank, none at either end.
std::string single_blanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ')
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<std::int64_t> cents_of(double amount) {
  const std::optional<picture::Decimal> rounded = picture::round_decimal(amount, 2);
  constexpr std::size_t kDigits = 16;
  // Sixteen digits times 100 stay below 10^18, within 64 bits; 1234.5 gives 123450.
  if (!rounded || rounded->whole.size() > kDigits) return std::nullopt;
  const std::int64_t cents = std::stoll(rounded->whole) * 100 + std::stoll(rounded->fraction);
  return rounded->negative ? -cents : cents;
}

}  // namespace

std::string check_refusal(const CheckFields& check, double amount, std::string_view words) {
  // Decided on the cents the check prints: 0.004 would print $0.00, which no bank pays.
  const std::optional<picture::Decimal> printed_amount = picture::round_decimal(amount, 2);
  if (!printed_amount || printed_amount->negative || printed_amount->zero())
    return "VALOR NO VALIDO PARA CHEQUE ";
  if (check.VLRNET.view().find('#') != std::string_view::npos) return "VALOR NO CABE EN EL CHEQUE ";
  // Blanks are evened out on both sides of the comparison, so where the words were split does not
  // count, only whether some are missing.
  const std::string printed =
      single_blanks(std::string(check.LINMNT1.view()) + " " + std::string(check.LINMNT2.view()));
  if (printed.empty() || printed != single_blanks(words)) return "VALOR EN LETRAS NO CABE EN EL CHEQUE ";
  const std::optional<std::int64_t> read = cents_from_words(printed);
  // An amount too large for cents_of() gives nothing, which equals no number read, so it is
  // refused here.
  if (!read || read != cents_of(amount)) return "VALOR EN LETRAS NO COINCIDE CON EL VALOR ";
  return {};
}

}  // namespace kmp27::voucher
