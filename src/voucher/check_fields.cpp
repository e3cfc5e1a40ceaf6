/*
 * Turns an amount and a day number into the texts the check prints. The overload for a Preparation
 * reads both from the MBC buffer and leaves the writing to the other. The returned words then give
 * the length and cut position kept in the state's counters.
 */
#include "voucher/check_fields.h"

#include <string>

#include "clock/day_clock.h"
#include "dk71/dictionary.h"
#include "picture/picture.h"
#include "trbz/trbz.h"

namespace kmp27::voucher {

// The blank stays on the first line: with the last one at index 60 the cut is 61.
std::size_t words_cut_position(std::string_view words) {
  if (words.size() <= kWordsLine) return kWordsLine;
  const std::string_view first = text::trim_left(words).substr(0, kWordsLine);
  if (first.size() < kWordsLine) return kWordsLine;  // the padding to 65 ends in a blank
  const std::size_t blank = first.rfind(' ');
  return blank == std::string_view::npos ? kWordsLine : blank + 1;
}

std::string framed_figure(double amount) {
  constexpr std::size_t kWidth = 18;
  std::string figure(text::trim_left(text::trim_right(picture::format_picture("N$16.2", amount))));
  // An odd blank goes to the right: 9 characters get 4 before and 5 after.
  const std::size_t left = (kWidth - figure.size()) / 2;
  figure = std::string(left, ' ') + figure + std::string(kWidth - left - figure.size(), ' ');
  for (char& c : figure) {
    if (c == ' ') c = '*';
    // Comes after the blank test, or the sign's blank would become an asterisk too.
    if (c == '$') c = ' ';
  }
  return figure;
}

std::string framed_payee(std::string_view name) {
  return "*** " + std::string(name) + " **********";
}

std::string fill_check_fields(double amount, std::int32_t day, WorkingRecord& loc, CheckFields& check) {
  // Otherwise the date parts keep what check already held.
  if (day > 0) {
    const dates::CivilDate date = dates::civil_date(day);
    check.RPT.DIAPAG = std::to_string(date.day);
    check.RPT.MESPAG = std::to_string(date.month);
    check.RPT.ANOPAG = std::to_string(date.year);
  }
  std::string words = trbz::MONTOESC(amount);
  const std::size_t cut = words_cut_position(words);
  loc.VALOR = amount;
  check.VLRNET = framed_figure(loc.VALOR);
  check.LINMNT1 = text::trim_left(words).substr(0, cut);
  // Words beyond 65 more characters are lost here; check_refusal() catches that against the full
  // words.
  check.LINMNT2 = cut < words.size() ? std::string_view(words).substr(cut, kWordsLine) : std::string_view{};
  return words;
}

void fill_check_fields(Preparation& state) {
  const dk71::MBCRecord& mbc = dk71::MBC();
  const std::string words = fill_check_fields(mbc.VALOR, mbc.FECHA.day, *state.loc, state.check);
  counter(state, Counter::WordsLength) = static_cast<std::int32_t>(words.size());
  counter(state, Counter::CutPosition) = static_cast<std::int32_t>(words_cut_position(words));
}

}  // namespace kmp27::voucher
