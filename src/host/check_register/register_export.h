// The register's files as the treasury desk writes them: the positive-pay file as `kmp27
// positive-pay --output` writes it, and an account's lines as `kmp27 register --format csv` lists
// them. Neither is ever written over one of the database's files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "files/protected_files.h"

namespace kmp27::check_register {

struct ExportOutcome {
  std::string refusal{};  // UTF-8: the file could not be read or written; empty when it was
  std::size_t listed = 0;
  std::size_t taken = 0;  // taken checks left out of the file
};

// The positive-pay file of the account's checks recorded `from` to `to` (YYYY-MM-DD) into `path`;
// a name that leads to one of `untouchable` is refused before anything is read.
ExportOutcome export_positive_pay(const dk71::BankAccount& account, const std::string& from,
                                  const std::string& to, const std::string& path,
                                  const std::vector<files::ProtectedFile>& untouchable);

// The account's lines (with `gaps_only`, as with --gaps) into `path`; `listed` counts them.
ExportOutcome export_register_csv(const dk71::BankAccount& account, bool gaps_only, const std::string& path,
                                  const std::vector<files::ProtectedFile>& untouchable);

}  // namespace kmp27::check_register
