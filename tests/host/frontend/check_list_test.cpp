/*
 * Checks that a list of checks gives back the field values put into it, by index and by iteration,
 * and that copied and moved lists keep their texts apart from their source. Both tests compare
 * against one table of four checks, field by field. The second test lets the source list go out of
 * scope before it reads the copies.
 */
#include "frontend/check_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmp27::frontend::CheckList;
using kmp27::frontend::CheckToConfirm;

bool same(const CheckToConfirm& a, const CheckToConfirm& b) {
  return a.account == b.account && a.number == b.number && a.payee == b.payee && a.amount == b.amount &&
         a.date == b.date && a.note == b.note;
}

// The rows repeat an account and a payee, use one text as payee in some rows and as note in the
// last, and include empty texts, a negative amount and bytes above 0x7F.
const std::vector<CheckToConfirm> kChecks = {
    {"110-123456-78", 1001, "ACME S.A.S.", 12.5, "2026-12-01", ""},
    {"110-123456-78", 1002, "ACME S.A.S.", 99.99, "2026-12-01", ""},
    {"230-00045-6", 7, "Jos\xe9 P\xe9rez con un nombre largo de beneficiario", -3, "",
     "impreso sin confirmar"},
    {"110-123456-78", 1003, "", 0, "2026-12-02", "ACME S.A.S."},
};

std::vector<CheckToConfirm> read_back(const CheckList& list) {
  std::vector<CheckToConfirm> checks;
  for (const CheckToConfirm& check : list) checks.push_back(check);
  return checks;
}

// Each check comes back with its own texts, whichever texts it shares with others.
TEST(CheckList, GivesBackEveryCheckAsGiven) {
  const CheckList list(kChecks);
  ASSERT_EQ(list.size(), kChecks.size());
  const std::vector<CheckToConfirm> back = read_back(list);
  for (std::size_t k = 0; k < kChecks.size(); ++k) {
    EXPECT_TRUE(same(list[k], kChecks[k])) << k;
    EXPECT_TRUE(same(back[k], kChecks[k])) << k;
  }
}

// A copy and a moved list keep their texts after the list they came from is gone or grows.
TEST(CheckList, CopiesAndMovesKeepTheirTexts) {
  CheckList copy;
  CheckList moved;
  {
    CheckList original(kChecks);
    copy = original;
    CheckList second(original);
    moved = std::move(second);
    // The source grows after it was copied, so a copy still tied to its storage would show it.
    original.push_back({"999", 1, "otro", 1, "2027-01-01", ""});
    // These distinct accounts make the copy grow far past its first four rows, which must still
    // read back unchanged.
    for (int k = 0; k < 1000; ++k) copy.push_back({"cuenta " + std::to_string(k), k, "", 0, "", ""});
  }
  ASSERT_EQ(copy.size(), kChecks.size() + 1000);
  ASSERT_EQ(moved.size(), kChecks.size());
  for (std::size_t k = 0; k < kChecks.size(); ++k) {
    EXPECT_TRUE(same(copy[k], kChecks[k])) << k;
    EXPECT_TRUE(same(moved[k], kChecks[k])) << k;
  }
  EXPECT_EQ(copy[kChecks.size() + 999].account, "cuenta 999");
  // The texts of this row are already in the list, so this adds known texts again after the
  // growth.
  copy.push_back(kChecks[2]);
  EXPECT_TRUE(same(copy[copy.size() - 1], kChecks[2]));
}

}  // namespace
