#include "voucher/observation_lines.h"

#include <string_view>

#include "dk71/dictionary.h"

namespace kmp27::voucher {
namespace {

// Position (from 1) of the first carriage return at or after `start`; 0 when there is none.
std::size_t find_break(std::string_view text, std::size_t start) {
  if (start > text.size()) return 0;
  const std::size_t at = text.find('\r', start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Characters from `from` up to `to`, both counted from 1 and included, within the text.
std::string_view take(std::string_view text, std::size_t from, std::size_t to) {
  if (from > text.size() || from > to) return {};
  return text.substr(from - 1, to - from + 1);
}

// The line as its entry holds it: without trailing blanks and, when longer than the entry, cut
// after its last whole word that fits; a line with no blank to break at is cut at the entry.
std::string_view line_that_fits(std::string_view line) {
  constexpr std::size_t kRoom = decltype(WorkingRecord::OBSERVACIONES.items)::value_type::capacity;
  line = text::trim_right(line);
  if (line.size() <= kRoom) return line;
  const std::size_t blank = line.substr(0, kRoom + 1).find_last_of(' ');
  const std::string_view words =
      blank == std::string_view::npos ? "" : text::trim_right(line.substr(0, blank));
  return words.empty() ? line.substr(0, kRoom) : words;
}

}  // namespace

void count_line_breaks(Preparation& state) {
  const std::string_view observations = text::trim_right(dk71::MBC().OBSERVACIONES);
  std::int32_t& breaks = state.loc->ENTERS;
  breaks = 0;
  std::int32_t& start = counter(state, Counter::LineStart);
  start = 1;
  // The character after each carriage return (its line feed) is never searched.
  for (std::size_t at; (at = find_break(observations, static_cast<std::size_t>(start))) != 0;) {
    ++breaks;
    start = static_cast<std::int32_t>(at + 2);
  }
}

void split_observations(Preparation& state) {
  count_line_breaks(state);
  WorkingRecord& loc = *state.loc;
  const std::string_view observations = dk71::MBC().OBSERVACIONES;
  std::int32_t& start = counter(state, Counter::LineStart);
  std::int32_t& line = counter(state, Counter::LineNumber);
  std::int32_t& at = counter(state, Counter::BreakPosition);
  std::int32_t& index = counter(state, Counter::ClearIndex);
  const auto lines = static_cast<std::int32_t>(kObservationLines);
  start = 1;
  for (line = 1; line <= loc.ENTERS + 1; ++line) {
    at = static_cast<std::int32_t>(find_break(observations, static_cast<std::size_t>(start)));
    const std::size_t end = at != 0 ? static_cast<std::size_t>(at) - 1 : observations.size();
    // Lines after the tenth have no entry to go to and are dropped.
    if (line <= lines)
      loc.OBSERVACIONES[static_cast<std::size_t>(line)] =
          line_that_fits(take(observations, static_cast<std::size_t>(start), end));
    start = at + 2;
  }
  for (index = loc.ENTERS + 2; index <= lines; ++index)
    loc.OBSERVACIONES[static_cast<std::size_t>(index)].clear();
}

}  // namespace kmp27::voucher
