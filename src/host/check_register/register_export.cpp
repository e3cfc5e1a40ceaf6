/*
 * Writes an account's positive-pay file or its register lines to a path the caller names. Both
 * exports follow the same order: refuse a protected path, read the register, then format and
 * write, so a refused path costs no read and a failed read leaves the target unwritten. Failures
 * come back as text in the outcome.
 */
#include "check_register/register_export.h"

#include <optional>

#include "check_register/positive_pay_file.h"
#include "check_register/register_lines.h"
#include "check_register/register_listing.h"

namespace kmp27::check_register {

ExportOutcome export_positive_pay(const dk71::BankAccount& account, const std::string& from,
                                  const std::string& to, const std::string& path,
                                  const std::vector<files::ProtectedFile>& untouchable) {
  if (std::string refusal = files::output_refusal("", path, untouchable); !refusal.empty()) return {refusal};
  PositivePayFile file;
  const dk71::DbError status = read_positive_pay(account, from, to, file);
  // The counts are filled in even when reading or writing failed, so `refusal` must be looked at
  // first.
  return {status.ok() ? write_listing(file.text, path) : status.message, file.listed, file.taken};
}

ExportOutcome export_register_csv(const dk71::BankAccount& account, bool gaps_only, const std::string& path,
                                  const std::vector<files::ProtectedFile>& untouchable) {
  if (std::string refusal = files::output_refusal("", path, untouchable); !refusal.empty()) return {refusal};
  dk71::ListedAccount listed;
  std::vector<dk71::RegisterLine> lines;
  if (const dk71::DbError status =
          dk71::read_register(account, std::nullopt, std::nullopt, gaps_only, listed, lines);
      !status.ok())
    return {status.message};
  return {write_listing(format_register(listed, lines, RegisterFormat::Csv, gaps_only), path), lines.size()};
}

}  // namespace kmp27::check_register
