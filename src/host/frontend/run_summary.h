// What a run did with its selection, for the program's closing line: every movement is printed
// (its page delivered), given a page that was not delivered, skipped with a message the user saw,
// not found, left out for its payment form, its missing supplier or its company, or never reached
// by a run that stopped. The counts add up to the selection.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kmp27::frontend {

// A movement the run left without a page: its key (Windows-1252) and the journal's reason for it
// ("refused", "not_found", "not_a_check", "no_supplier", "other_company", "not_prepared").
struct Skipped {
  std::string key;
  std::string reason;
};

struct RunSummary {
  std::size_t selected = 0;
  std::size_t printed = 0;             // pages delivered: printed, or exported for "MetaFile"
  std::size_t undelivered = 0;         // pages made but not delivered (not printed, or the print failed)
  std::size_t told = 0;                // skipped with a message or a stop message
  std::vector<std::string> not_found;  // keys with no movement, Windows-1252, in queue order
  std::size_t not_a_check = 0;         // a payment form unknown, or of a kind the run does not pay
  std::size_t no_supplier = 0;         // its third party is not in PRO ("TERCERO NO ENCONTRADO")
  std::size_t other_company = 0;       // a first printing of another company's movement
  std::size_t not_prepared = 0;        // never reached: the run stopped before them
  // The numbers of the pages not delivered, UTF-8 ("111-1 700-702"): given back to their accounts,
  // and those kept unused since a later number was taken.
  std::string given_back;
  std::string left_unused;
  std::vector<Skipped> skipped;  // in queue order
};

// The summary as one line of UTF-8: "12 seleccionados, 8 impresos, 2 no entregados (números
// devueltos: 111-1 700-701), 1 con mensaje, 1 no encontrado, 0 sin cheque por su forma de pago, 0
// sin tercero, 0 de otra compañía, 0 sin preparar; no encontrado: X". Every count is always there,
// in that order, and the keys come last, since a key may hold any text; at most 20 keys are named.
std::string summary_line(const RunSummary& summary);

}  // namespace kmp27::frontend
