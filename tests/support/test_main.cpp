// The main of every test program: a run in which no case failed but some skipped exits with
// KMP27_TEST_SKIPPED, which ctest shows as a skipped test; a failure stays a failure, whatever
// else skipped.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  if (failed != 0) return failed;
  return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? KMP27_TEST_SKIPPED : 0;
}
