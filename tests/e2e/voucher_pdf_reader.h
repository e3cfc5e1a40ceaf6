// The complete voucher's PDF read back as pdftotext lays it out: its pages, each movement's items
// with their values, and the totals, for the tests of `kmp27 voucher` and of the desk that writes it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kmp27::e2e {

struct ListedVoucher {
  int pages = 0;
  std::map<std::string, std::map<int, std::string>> items;  // by movement: item → its value
  std::vector<std::string> totals;                          // debits, credits of each voucher
  std::string text;
};

// Fails the test when pdfinfo or pdftotext cannot read it, or when an item is listed twice.
ListedVoucher listed_voucher(const std::string& pdf);

}  // namespace kmp27::e2e
