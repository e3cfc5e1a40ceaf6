/*
 * Turns an answer typed as text into one yes or no for each check of a question.
 * parse_check_answer() handles the two words and leaves lists to parse_number_list(), which yields
 * ranges; answer_from() then matches those ranges against the checks through names_check().
 * Parsing reports failure by a non-empty reason, matching by an empty optional with the reason
 * set.
 */
#include "frontend/check_confirmation.h"

#include <charconv>

#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::frontend {
namespace {

std::optional<std::int64_t> number_of(std::string_view text) {
  std::int64_t n = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be digits of a number from 1 up: "701x", "0" and a value too big for 64
  // bits all give nothing. Blanks are refused too, so callers trim first.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || n < 1) return {};
  return n;
}

std::string trimmed(std::string_view text) {
  return std::string(text::trim_right(text::trim_left(text)));
}
}  // namespace

std::string_view question_text(CheckQuestion question) {
  return question != CheckQuestion::Earlier
             ? "¿Se imprimieron bien todos los cheques?"
             : "Cheques de corridas anteriores sin confirmar: ¿se imprimieron bien todos?";
}

std::string_view question_title(CheckQuestion question) {
  return question != CheckQuestion::Earlier ? "Confirmar Impresión" : "Cheques sin Confirmar";
}

std::string parse_number_list(std::string_view text, std::vector<CheckAnswerSpec::Range>& ranges) {
  ranges.clear();
  std::size_t start = 0;
  // With <= an empty text, or the end after a last comma as in "701,", still yields one empty
  // item, which is then refused as no number.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = trimmed(text.substr(start, comma - start));
    start = comma + 1;
    CheckAnswerSpec::Range range;
    std::string numbers = item;
    // The account is split off before any dash is looked for, so its own dashes don't count:
    // "110-123456-78:701-705" gives account 110-123456-78 and 701 to 705.
    if (const std::size_t colon = item.rfind(':'); colon != std::string::npos) {
      const std::optional<std::string> account =
          text::cp1252_exactly_from_utf8(trimmed(item.substr(0, colon)));
      if (!account || account->empty()) return "no hay cuenta antes de ':' en " + item;
      range.account = *account;
      numbers = trimmed(item.substr(colon + 1));
    }
    // The search skips the first character, so "-5" is read whole and refused as below 1.
    const std::size_t dash = numbers.find('-', 1);
    const std::optional<std::int64_t> from = number_of(trimmed(numbers.substr(0, dash)));
    const std::optional<std::int64_t> to =
        dash == std::string::npos ? from : number_of(trimmed(numbers.substr(dash + 1)));
    if (!from || !to || *to < *from)
      return "'" + item + "' no es un número de cheque ni un rango de ellos (701 o 701-705)";
    range.from = *from;
    range.to = *to;
    ranges.push_back(std::move(range));
  }
  return {};
}

std::string parse_check_answer(std::string_view text, CheckAnswerSpec& spec) {
  spec = {};
  if (text == "all") return {};
  if (text == "none") {
    spec.kind = CheckAnswerSpec::Kind::None;
    return {};
  }
  spec.kind = CheckAnswerSpec::Kind::Numbers;
  // On failure the ranges read before the bad item stay in the spec, so it is usable only when the
  // reason is empty.
  if (std::string reason = parse_number_list(text, spec.printed_well); !reason.empty())
    return "debe ser all, none o los números que salieron bien: " + reason;
  return {};
}

bool names_check(const CheckAnswerSpec::Range& range, const CheckToConfirm& check) {
  return check.number >= range.from && check.number <= range.to &&
         (range.account.empty() || text::same_text(range.account, check.account));
}

CheckAnswers answer_from(const CheckAnswerSpec& spec, const CheckList& checks, std::string& reason) {
  reason.clear();
  if (spec.kind != CheckAnswerSpec::Kind::Numbers)
    return std::vector<bool>(checks.size(), spec.kind == CheckAnswerSpec::Kind::All);
  std::vector<bool> printed_well(checks.size(), false);
  for (const CheckAnswerSpec::Range& range : spec.printed_well) {
    std::string account;
    bool named = false;
    for (std::size_t k = 0; k < checks.size(); ++k) {
      const CheckToConfirm check = checks[k];
      if (!names_check(range, check)) continue;
      // A range without an account must fall within one account: if 701-705 meets 701 of one
      // account and 703 of another, the whole answer is refused.
      if (named && !text::same_text(account, check.account)) {
        reason = std::to_string(range.from) +
                 " es un número de dos cuentas de la pregunta: nombre su cuenta (" +
                 text::utf8_from_1252(account) + ":" + std::to_string(range.from) + ")";
        return std::nullopt;
      }
      named = true;
      account = check.account;
      printed_well[k] = true;
    }
    // One match is enough, so 701-705 passes when only 702 is listed.
    if (!named) {
      reason = std::to_string(range.from) + " no es de ninguno de los cheques de la pregunta";
      return std::nullopt;
    }
  }
  return printed_well;
}

}  // namespace kmp27::frontend
