#include "frontend/run_summary.h"

#include "text/cp1252.h"

namespace kmp27::frontend {
namespace {

constexpr std::size_t kKeysNamed = 20;

}  // namespace

std::string summary_line(const RunSummary& summary) {
  std::string numbers;
  if (!summary.given_back.empty()) numbers = "numbers given back: " + summary.given_back;
  if (!summary.left_unused.empty())
    numbers += (numbers.empty() ? "" : "; ") + std::string("numbers left unused: ") + summary.left_unused;
  std::string line = std::to_string(summary.selected) + " selected, " + std::to_string(summary.printed) +
                     " printed, " + std::to_string(summary.undelivered) + " not delivered" +
                     (numbers.empty() ? "" : " (" + numbers + ")") + ", " + std::to_string(summary.told) +
                     " skipped with a message, " + std::to_string(summary.not_found.size()) + " not found, " +
                     std::to_string(summary.not_a_check) + " not a check, " +
                     std::to_string(summary.no_supplier) + " without a supplier, " +
                     std::to_string(summary.other_company) + " of another company, " +
                     std::to_string(summary.not_prepared) + " not prepared";
  for (std::size_t i = 0; i < summary.not_found.size() && i < kKeysNamed; ++i)
    line += (i == 0 ? "; not found: " : ", ") + text::utf8_from_1252(summary.not_found[i]);
  if (summary.not_found.size() > kKeysNamed)
    line += " and " + std::to_string(summary.not_found.size() - kKeysNamed) + " more";
  return line;
}

}  // namespace kmp27::frontend
