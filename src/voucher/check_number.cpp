#include "voucher/check_number.h"

#include <algorithm>
#include <charconv>

#include "dk71/dictionary.h"
#include "text/cp1252.h"
#include "voucher/database_errors.h"

namespace kmp27::voucher {
namespace {

std::string utf8(std::string_view field) {
  return text::utf8_from_1252(text::trim_right(field));
}

std::optional<std::int64_t> check_number_of(std::string_view digits) {
  std::int64_t number = 0;
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return {};
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (result.ec != std::errc() || number < 1) return {};
  return number;
}

}  // namespace

std::string check_payee() {
  const dk71::MBCRecord& mbc = dk71::MBC();
  return mbc.OTRO_BENEF == "1" ? mbc.BENEFICIARIO : dk71::PRO().NOMBRE;
}

std::optional<dk71::CheckRef> movement_check() {
  const dk71::MBCRecord& mbc = dk71::MBC();
  const std::optional<std::int64_t> number = check_number_of(text::trim_right(mbc.N_CHEQUE.view()));
  if (!number) return {};
  return dk71::CheckRef{{utf8(mbc.BANCO.view()), utf8(mbc.CTA_LLAVE2.view()), utf8(mbc.CTA_BCO.view())},
                        *number};
}

bool take_check_number(Preparation& state) {
  state.taken_check.reset();
  if (!dk71::MBC().N_CHEQUE.blank()) return true;
  const dk71::CheckNumber taken = dk71::take_and_record_check_number(check_payee());
  switch (taken.outcome) {
    case dk71::CheckNumberOutcome::Taken: {
      const dk71::BCTRecord& account = dk71::BCT();
      state.taken_check = dk71::CheckRef{
          {utf8(account.BANCO.view()), utf8(account.CTA_LLAVE2.view()), utf8(account.CUENTA.view())},
          check_number_of(text::trim_right(taken.number)).value_or(0)};
      state.loc->N_CHEQUE = taken.number;
      return true;
    }
    case dk71::CheckNumberOutcome::AlreadyRecorded:
      state.loc->N_CHEQUE = taken.number;
      return true;
    case dk71::CheckNumberOutcome::NoAccount:
      return true;
    case dk71::CheckNumberOutcome::Failed:
      break;
  }
  if (dk71::error_state().error_code == dk71::kInvalidValue)
    return refuse_value(state, dk71::error_state().error_text);
  return stop(state, "ERROR AL ACTUALIZAR " + taken.table + " " + error_tail());
}

}  // namespace kmp27::voucher
