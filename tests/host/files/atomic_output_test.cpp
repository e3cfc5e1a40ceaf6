/*
 * Checks a file writer that keeps its bytes apart from the real name until a commit puts them
 * there whole. Each test works in a temporary folder: it opens an output, writes, commits or
 * abandons it, then compares the folder's names and contents with what should be there. A failure
 * met while opening or writing is kept by the output and shows again at the commit, with its
 * reason. Devices and the standard output take the bytes directly, so their tests check the node
 * or the captured bytes instead.
 */
#include "files/atomic_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/full_disks.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using kmp27::files::AtomicOutput;
using kmp27::testing::read_all;

// Sorted because a directory iterator gives entries in no set order. It skips only "." and "..",
// so a hidden temporary file left behind would appear in the list and fail the comparison.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicOutputTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_ / name; }
  kmp27::testing::TempFolder folder_;
};

TEST_F(AtomicOutputTest, TheRealNameHoldsTheEarlierFileUntilTheCommitAndThenTheWholeNewOne) {
  // The stream is a temporary object, so it is flushed and closed at the end of this statement,
  // before the output is opened on the same name.
  std::ofstream(path("out.csv")) << "an earlier file";
  ::chmod(path("out.csv").c_str(), 0640);
  AtomicOutput out(path("out.csv"));
  ASSERT_GE(out.fd(), 0) << out.reason();
  ASSERT_TRUE(out.write("new "));
  ASSERT_TRUE(out.write("text"));
  // Both writes have succeeded by now, yet a reader of the real name must see neither of them.
  EXPECT_EQ(read_all(path("out.csv")), "an earlier file");
  ASSERT_TRUE(out.commit()) << out.reason();
  EXPECT_EQ(read_all(path("out.csv")), "new text");
  // Under the common umask of 022 a file created with 0666 ends as 0644, so 0640 here points to
  // the mode taken from the earlier file.
  EXPECT_EQ(fs::status(path("out.csv")).permissions(), fs::perms(0640)) << "it keeps the permissions";
  EXPECT_EQ(names_in(folder_.path()), std::vector<std::string>{"out.csv"}) << "no temporary file is left";
}

TEST_F(AtomicOutputTest, ALinkIsFollowedAndStaysALink) {
  fs::create_directory(path("elsewhere"));
  // The target is relative to the folder that holds the link, not to the working folder, and it
  // does not exist yet: the commit has to create it through a dangling link.
  fs::create_symlink("elsewhere/target.pdf", path("link.pdf"));
  AtomicOutput out(path("link.pdf"));
  ASSERT_TRUE(out.write("pdf"));
  ASSERT_TRUE(out.commit()) << out.reason();
  // Renaming a file onto the link's own name would have replaced the link with a regular file and
  // left the folder "elsewhere" empty.
  EXPECT_TRUE(fs::is_symlink(path("link.pdf")));
  EXPECT_EQ(read_all(path("elsewhere/target.pdf")), "pdf");
}

TEST_F(AtomicOutputTest, WhatIsNotCommittedLeavesNothingAndAWritersFailureIsNeverCommitted) {
  std::ofstream(path("kept.pdf")) << "whole";
  { AtomicOutput abandoned(path("gone.pdf")); }
  {
    // The braces matter here and above: each output is destroyed before the folder is listed, so
    // the list also covers what the destructor clears away.
    AtomicOutput refused(path("kept.pdf"));
    refused.write("cut");
    // The caller reports a failure that the output could not notice by itself. From then on the
    // commit must refuse, and must give this text rather than one of its own.
    refused.fail("the writer's own reason");
    EXPECT_FALSE(refused.commit());
    EXPECT_EQ(refused.reason(), "the writer's own reason");
  }
  EXPECT_EQ(names_in(folder_.path()), std::vector<std::string>{"kept.pdf"});
  EXPECT_EQ(read_all(path("kept.pdf")), "whole");
}

TEST_F(AtomicOutputTest, ATargetThatCannotBeWrittenSaysWhy) {
  std::ofstream(path("a-file")) << "not a folder";
  fs::create_directory(path("a-folder"));
  // One case for each way the path can fail: the parent folder is missing, the parent is a regular
  // file, or the target itself is a folder.
  const struct {
    std::string target;
    std::string reason;
  } cases[] = {{path("no-such-folder/out.pdf"), "No such file or directory"},
               {path("a-file/out.pdf"), "Not a directory"},
               {path("a-folder"), "Is a directory"}};
  for (const auto& c : cases) {
    AtomicOutput out(c.target);
    // The result is ignored on purpose: a caller that checks only the commit must still get the
    // first reason.
    out.write("bytes");
    EXPECT_FALSE(out.commit()) << c.target;
    EXPECT_EQ(out.reason(), c.reason) << c.target;
  }
  EXPECT_EQ(names_in(folder_.path()), (std::vector<std::string>{"a-file", "a-folder"}));
  EXPECT_EQ(kmp27::files::write_whole(path("a-folder"),
                                      [](AtomicOutput& out) {
                                        // The callback drops the result of the write and reports
                                        // nothing itself, so the reason at the end of the message
                                        // has to come from the output.
                                        out.write("x");
                                        return std::string();
                                      }),
            "no se puede escribir " + path("a-folder") + ": Is a directory");
}

// A file system that fills up under the write: the earlier file stays whole, a new name stays
// absent, and no temporary file takes the space.
TEST_F(AtomicOutputTest, AFullDiskLeavesTheRealNameAsItWas) {
  const kmp27::testing::SmallFileSystem disk(path("disk"), "64k");
  KMP27_NEED_MOUNT(disk);
  std::ofstream(path("disk/kept.csv")) << "whole";
  // Takes up the space with a file named "filler", which is why that name is in the listing at the
  // end.
  ASSERT_TRUE(disk.leave_free(16 * 1024));
  const std::string block(4096, 'b');
  for (const std::string name : {"kept.csv", "new.csv"}) {
    AtomicOutput out(path("disk/" + name));
    bool written = true;
    // Eight blocks of 4,096 bytes are 32,768 bytes against the 16,384 left free, so a write has to
    // be refused before the count runs out. The loop stops at that first refusal, leaving
    // `written` false.
    for (int k = 0; k < 8 && written; ++k) written = out.write(block);
    EXPECT_FALSE(written) << name;
    EXPECT_FALSE(out.commit()) << name;
    EXPECT_EQ(out.reason(), "No space left on device");
    EXPECT_EQ(out.error(), ENOSPC);
  }
  EXPECT_EQ(names_in(path("disk")), (std::vector<std::string>{"filler", "kept.csv"}));
  EXPECT_EQ(read_all(path("disk/kept.csv")), "whole");
}

// A device has no name to put a whole file under: it is written as it is, each write checked, and
// never replaced by a file (as root, a rename would put a file where /dev/null stood).
TEST_F(AtomicOutputTest, ADeviceIsWrittenAsItIsAndNeverReplaced) {
  // The second node is tried only when the first was made. Device 1, 3 is the null device on
  // Linux.
  if (!kmp27::testing::make_full_device(path("full")) ||
      ::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    // FAIL returns from the test, so on CI the skip below is not reached and missing rights cannot
    // pass unnoticed.
    if (kmp27::testing::on_ci()) FAIL() << "cannot make the devices";
    GTEST_SKIP() << "making devices needs root (mknod)";
  }
  {
    AtomicOutput full(path("full"));
    EXPECT_FALSE(full.write("a listing\n"));
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.reason(), "No space left on device");
    AtomicOutput null(path("null"));
    EXPECT_TRUE(null.write("a listing\n"));
    EXPECT_TRUE(null.commit()) << null.reason();
  }
  // Looked at after both outputs are gone: a rename at the commit or a clean-up in the destructor
  // would have changed or removed the node by now.
  EXPECT_TRUE(fs::is_character_file(path("full")));
  EXPECT_TRUE(fs::is_character_file(path("null")));
  EXPECT_EQ(names_in(folder_.path()), (std::vector<std::string>{"full", "null"}));
}

// "-" is the standard output, written as a device is: whatever the standard output is (here a
// file of the test's) takes the bytes as they come, nothing named "-" is made, and a standard output
// that is closed is told.
TEST_F(AtomicOutputTest, ADashIsTheStandardOutputWrittenAsItIs) {
  const fs::path before = fs::current_path();
  // Working inside the temporary folder makes a file wrongly created as "-" show up in the listing
  // at the end.
  fs::current_path(folder_.path());
  // Text still in the stdio buffer would otherwise be flushed later into the captured file.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int captured = ::open(path("captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(captured, STDOUT_FILENO);
  ::close(captured);
  // Results are kept in variables until the standard output is back, because a failed expectation
  // prints its message there, and would write into the captured file or a closed descriptor.
  bool written = false, committed = false;
  {
    AtomicOutput out("-");
    written = out.write("%PDF-1.4 whole");
    committed = out.commit();
  }
  ::close(STDOUT_FILENO);
  // Descriptor 1 is closed at this point, so the output has nothing to write to and must say so
  // from its construction, without any write.
  AtomicOutput closed("-");
  const int closed_fd = closed.fd();
  const std::string closed_reason = closed.reason();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  // Restored before the checks, so that the tests that follow do not start in a folder that is
  // about to be removed.
  fs::current_path(before);
  EXPECT_TRUE(written);
  EXPECT_TRUE(committed);
  EXPECT_EQ(read_all(path("captured")), "%PDF-1.4 whole");
  EXPECT_EQ(closed_fd, -1);
  EXPECT_EQ(closed_reason, "Bad file descriptor");
  EXPECT_EQ(names_in(folder_.path()), std::vector<std::string>{"captured"});
}

TEST_F(AtomicOutputTest, AStreamOnAFullDeviceIsRefused) {
  if (!kmp27::testing::make_full_device(path("full"))) {
    if (kmp27::testing::on_ci()) FAIL() << "cannot make a full device";
    GTEST_SKIP() << "making a full device needs root (mknod)";
  }
  std::FILE* full = std::fopen(path("full").c_str(), "w");
  ASSERT_NE(full, nullptr);
  std::string reason;
  // Ten bytes fit in the stream's buffer, so the device refuses them only when the buffer is
  // flushed. A false result therefore shows that the function looks beyond the buffered write.
  EXPECT_FALSE(kmp27::files::write_stream(full, "a listing\n", reason));
  EXPECT_EQ(reason, "No space left on device");
  // The stream still belongs to the caller after a refusal, as it does after a success.
  std::fclose(full);
  std::FILE* file = std::fopen(path("listing").c_str(), "w");
  EXPECT_TRUE(kmp27::files::write_stream(file, "a listing\n", reason));
  std::fclose(file);
  EXPECT_EQ(read_all(path("listing")), "a listing\n");
}

}  // namespace
