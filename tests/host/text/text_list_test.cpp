#include "text/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmp27::text::TextList;

// Every text comes back as it went in, empty ones and ones with NUL or Windows-1252 bytes too.
TEST(TextList, GivesBackEveryTextInOrder) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"CE-0001", "CE-0002", "CE-0001"},
      {"", "a", "", "bc", ""},
      {std::string("N\0L", 3), "Jos\xE9", std::string(40, 'K')},
  };
  for (const std::vector<std::string>& texts : cases) {
    const TextList list(texts);
    ASSERT_EQ(list.size(), texts.size());
    EXPECT_EQ(list.empty(), texts.empty());
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(list[k], texts[k]) << k;
  }
}

TEST(TextList, ClearedListStartsAgain) {
  TextList list{"M1", "M2"};
  list.clear();
  EXPECT_TRUE(list.empty());
  list.push_back("M3");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], "M3");
  EXPECT_EQ(list, (TextList{"M3"}));
  EXPECT_NE(list, (TextList{"M", "3"}));
}

// A copy shares the texts until one of the two changes: neither ever sees the other's change.
TEST(TextList, CopiesChangeApart) {
  TextList first{"M1", "M2"};
  TextList second = first;
  second.push_back("M3");
  first.push_back("M9");
  TextList third = first;
  third.clear();
  third.push_back("M4");
  first.shrink_to_fit();
  EXPECT_EQ(first, (TextList{"M1", "M2", "M9"}));
  EXPECT_EQ(second, (TextList{"M1", "M2", "M3"}));
  EXPECT_EQ(third, (TextList{"M4"}));
  EXPECT_EQ(TextList{}, TextList(std::vector<std::string>{}));
}

}  // namespace
