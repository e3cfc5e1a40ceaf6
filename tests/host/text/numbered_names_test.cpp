/*
 * Checks that a NumberedNames list returns the names put into it, unchanged and in order. Each
 * list is filled from a vector, an initializer list or push_back, then read back through names_of
 * and compared.
 */
#include "text/numbered_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/numbered_names_list.h"

namespace {

using kmp27::text::NumberedNames;

using kmp27::testing::names_of;

// Every name comes back as it went in, whether it continues the numbering before it or not.
TEST(NumberedNames, GivesBackEveryNameInOrder) {
  // The rows sit where numbering is easily misread: the width grows from 9999 to 10000, zeros lead
  // in page011, digits stand in the folder or mid-name, and a 20-digit number exceeds a signed
  // 64-bit integer.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"/tmp/r/page-0001.wmf", "/tmp/r/page-0002.wmf", "/tmp/r/page-0003.wmf"},
      {"/tmp/r/page-9998.wmf", "/tmp/r/page-9999.wmf", "/tmp/r/page-10000.wmf", "/tmp/r/page-10001.wmf"},
      {"page-0009.wmf", "page-0010.wmf", "page9.wmf", "page10.wmf", "page011.wmf"},
      {"a1.wmf", "a3.wmf", "a2.wmf", "b3.wmf", "a3.emf", "a4.emf"},
      {"no digits", "", "no digits", "7", "8", "x/8/y", "x/9/y"},
      {"/tmp/r7/page-0001.wmf", "/tmp/r8/page-0001.wmf", "/tmp/r8/page-0002.wmf"},
      {"n12345678901234567890.wmf", "n12345678901234567891.wmf", "n000000000000000001.wmf"},
  };
  for (const std::vector<std::string>& names : cases) {
    const NumberedNames queue(names);
    EXPECT_EQ(queue.size(), names.size());
    EXPECT_EQ(queue.empty(), names.empty());
    EXPECT_EQ(names_of(queue), names);
  }
}

TEST(NumberedNames, ClearedListStartsAgain) {
  NumberedNames queue{"page-0001.wmf", "page-0002.wmf"};
  queue.clear();
  EXPECT_TRUE(queue.empty());
  // This name would have continued the cleared numbering, yet it must come back alone.
  queue.push_back("page-0003.wmf");
  EXPECT_EQ(names_of(queue), std::vector<std::string>{"page-0003.wmf"});
}

}  // namespace
