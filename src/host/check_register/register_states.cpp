/*
 * Maps each check state to its stored code and its Spanish name, and back from the code, through
 * one table, and gives the local time as the text the register stores.
 */
#include <array>
#include <ctime>

#include "check_register/check_register.h"

namespace kmp27::dk71 {
namespace {

struct StateNames {
  CheckState state;
  std::string_view code;
  std::string_view name;
};
// names_of() indexes this by the state's numeric value, so the entries must stand in the
// enumerators' order; a new state needs its entry at the matching place.
constexpr std::array<StateNames, 6> kStates = {{{CheckState::Taken, "TO", "tomado"},
                                                {CheckState::Printed, "IM", "impreso"},
                                                {CheckState::Reprinted, "RE", "reimpreso"},
                                                {CheckState::Spoiled, "DA", "dañado"},
                                                {CheckState::Voided, "AN", "anulado"},
                                                {CheckState::Unused, "SU", "sin usar"}}};

const StateNames& names_of(CheckState state) {
  return kStates[static_cast<std::size_t>(state)];
}

}  // namespace

std::string_view state_code(CheckState state) {
  return names_of(state).code;
}

std::string_view state_name(CheckState state) {
  return names_of(state).name;
}

// An unknown code gives nothing, and the caller chooses the fallback: row_from() takes Taken.
std::optional<CheckState> state_of_code(std::string_view code) {
  for (const StateNames& names : kStates)
    if (names.code == code) return names.state;
  return std::nullopt;
}

std::string register_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The text takes 19 characters and its terminator. Running from year to second with fixed
  // widths, it sorts as text in time order, which rows_recorded_between() relies on.
  char text[24];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace kmp27::dk71
