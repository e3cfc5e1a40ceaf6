// An account's numbers as the register lists them, from its first number to the last its counter
// handed out: each number with its state, the numbers with no state as ranges, and the taken ones
// whose run ended marked, since nobody will deliver them. The register command prints these lines
// and the treasury desk shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check_register/check_register.h"

namespace kmp27::dk71 {

struct RegisterLine {
  std::int64_t from = 0;
  std::int64_t to = 0;             // `from` for a number with a state
  std::optional<RegisterRow> row;  // nothing: numbers from `from` to `to` have no state
  bool old_taken = false;          // taken by a run that ended without delivering it
};

// The lines from `first` to `last` (rows by number, each number once), and the rows outside them
// whose numbers came with their movements; `ended` tells the taken rows whose run ended. With
// `gaps_only`, only the numbers with no state and the old taken ones.
std::vector<RegisterLine> register_lines(const std::vector<RegisterRow>& rows, const std::vector<bool>& ended,
                                         std::int64_t first, std::int64_t last, bool gaps_only);

struct ListedAccount {
  BankAccount account;
  std::optional<std::int64_t> next;  // the account's counter
  std::int64_t first = 0;
  std::int64_t last = 0;  // first > last: nothing to list
};

// The account's lines from `from` (else the first number its counter handed out that the register
// holds, else its counter) to `to` (else the last number its counter handed out, or its last such
// in the register if that is higher), and the numbers that came with their movements outside that
// range, through this thread's connection.
DbError read_register(const BankAccount& account, std::optional<std::int64_t> from,
                      std::optional<std::int64_t> to, bool gaps_only, ListedAccount& listed,
                      std::vector<RegisterLine>& lines);

// The account's first lines, for a window to show while the whole register is read: read_register()
// up to the number of the account's `rows`th row in the register (all of them when it holds no
// more), so a listing's last line may be cut short and its range ends there.
DbError read_register_start(const BankAccount& account, bool gaps_only, std::size_t rows,
                            ListedAccount& listed, std::vector<RegisterLine>& lines);

// A line's state in Spanish: "(sin estado)" for numbers with none, "tomado (corrida terminada)"
// for an old taken one.
std::string state_text(const RegisterLine& line);
// The links of a row: "reemplaza N", "reemplazado por M", "heredado", joined by "; ".
std::string link_text(const RegisterRow& row);

}  // namespace kmp27::dk71
