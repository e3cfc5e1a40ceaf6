/*
 * Checks that a preview queue returns the file names put into it, unchanged and in order, and that
 * clearing it leaves nothing behind. The helpers fill a queue from plain strings and read it back
 * by index, so each case is a round trip.
 */
#include "check_run/preview_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmp27::check_run::PreviewEntry;
using kmp27::check_run::PreviewQueue;

PreviewQueue queue_of(const std::vector<std::string>& names) {
  PreviewQueue queue;
  for (const std::string& name : names) {
    PreviewEntry entry;
    entry.FILENAME = name;
    queue.push_back(entry);
  }
  return queue;
}

std::vector<std::string> names_of(const PreviewQueue& queue) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < queue.size(); ++k) names.emplace_back(queue[k].FILENAME.trimmed());
  return names;
}

// Every name comes back as it went in, whether it continues the numbering before it or not.
TEST(PreviewQueue, GivesBackEveryNameInOrder) {
  // Chosen around the places where a numbering breaks: the width grows from 9999 to 10000, a
  // number repeats or goes back, the text before or after it changes, or there are no digits.
  // 12345678901234567890 is beyond a signed 64-bit integer.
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
    const PreviewQueue queue = queue_of(names);
    EXPECT_EQ(queue.size(), names.size());
    EXPECT_EQ(queue.empty(), names.empty());
    EXPECT_EQ(names_of(queue), names);
  }
}

TEST(PreviewQueue, ClearedQueueStartsAgain) {
  PreviewQueue queue = queue_of({"page-0001.wmf", "page-0002.wmf"});
  queue.clear();
  EXPECT_TRUE(queue.empty());
  PreviewEntry entry;
  entry.FILENAME = "page-0003.wmf";
  // 0003 would continue the two cleared names, so any numbering left over would show here.
  queue.push_back(entry);
  EXPECT_EQ(names_of(queue), std::vector<std::string>{"page-0003.wmf"});
}

}  // namespace
