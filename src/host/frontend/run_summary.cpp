/*
 * Builds the run's closing line in one pass: the numbers of undelivered pages first, since they go
 * in parentheses inside the counts, then the counts, then the keys not found. Only those keys are
 * converted from Windows-1252, as the other texts are UTF-8 already.
 */
#include "frontend/run_summary.h"

#include "text/counted.h"
#include "text/cp1252.h"

namespace kmp27::frontend {
namespace {

constexpr std::size_t kKeysNamed = 20;

}  // namespace

std::string summary_line(const RunSummary& summary) {
  using text::counted;
  // With "111-1 700" given back and "111-1 702" left unused, this becomes "números devueltos:
  // 111-1 700; quedan sin usar: 111-1 702". When both are empty, the parentheses are left out too.
  std::string numbers;
  if (!summary.given_back.empty()) numbers = "números devueltos: " + summary.given_back;
  if (!summary.left_unused.empty())
    numbers += (numbers.empty() ? "" : "; ") + std::string("quedan sin usar: ") + summary.left_unused;
  const std::size_t not_found = summary.not_found.size();
  std::string line = counted(summary.selected, "seleccionado", "seleccionados") + ", " +
                     counted(summary.printed, "impreso", "impresos") + ", " +
                     counted(summary.undelivered, "no entregado", "no entregados") +
                     (numbers.empty() ? "" : " (" + numbers + ")") + ", " + std::to_string(summary.told) +
                     " con mensaje, " + counted(not_found, "no encontrado", "no encontrados") + ", " +
                     std::to_string(summary.not_a_check) + " sin cheque por su forma de pago, " +
                     std::to_string(summary.no_supplier) + " sin tercero, " +
                     std::to_string(summary.other_company) + " de otra compañía, " +
                     std::to_string(summary.not_prepared) + " sin preparar";
  // The first key brings the heading, singular or plural by the full count, and later keys bring a
  // comma.
  for (std::size_t i = 0; i < not_found && i < kKeysNamed; ++i)
    line += (i > 0            ? ", "
             : not_found == 1 ? "; no encontrado: "
                              : "; no encontrados: ") +
            text::utf8_from_1252(summary.not_found[i]);
  // With 23 keys not found, 20 are named and the line ends in " y 3 más".
  if (not_found > kKeysNamed) line += " y " + std::to_string(not_found - kKeysNamed) + " más";
  return line;
}

}  // namespace kmp27::frontend
