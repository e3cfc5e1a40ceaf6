/*
 * Checks that thread_text_file gives each thread one text file object of its own, and that a
 * thread's end releases the file it left open.
 */
#include "check_run/run_state.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/temp_folder.h"

namespace {

using namespace kmp27::check_run;

TEST(RunState, TextFileIsPerThreadAndFreedWithTheThread) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "asc4.kvd";
  bool created = false;
  kmp27::files::TextFile& mine = thread_text_file(&created);
  // Starts true, so the check below shows that the second call itself writes false.
  bool again = true;
  EXPECT_EQ(&thread_text_file(&again), &mine);
  EXPECT_FALSE(again);

  std::thread([&] {
    bool first = false;
    kmp27::files::TextFile& theirs = thread_text_file(&first);
    EXPECT_TRUE(first);
    EXPECT_NE(&theirs, &mine);
    theirs.name = file;
    // A failed ASSERT leaves only this lambda; the test still goes on after the join.
    ASSERT_EQ(kmp27::files::create(theirs), 0);
    ASSERT_EQ(kmp27::files::open(theirs, kmp27::files::OpenMode::Update), 0);
  }).join();

  // The thread left its file open; its end freed the object and with it the lock.
  mine.name = file;
  EXPECT_EQ(kmp27::files::open(mine, kmp27::files::OpenMode::Update), 0);
  kmp27::files::close(mine);
}

}  // namespace
