/*
 * Checks what a run leaves on disk for each kind of destination, and how destination names and
 * page numbers are formed. The fixture points the shared TMPFILE setting at a base path in its own
 * temporary folder, and each output is that base plus a suffix. The export tests queue page files
 * in the run state, export them, then compare the copies, the page list and the outcome's
 * undelivered flag.
 */
#include "check_run/output_destinations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "frontend/run_scope.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace kmp27::check_run;

class OutputDestinations : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = folder_ / "cheques";
    kmp27::frontend::WQN().TMPFILE = base_;
  }

  // Page images with the given contents, queued in order; an empty content makes an empty file,
  // a null one names a file that does not exist.
  void queue_pages(const std::vector<const char*>& contents) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      const fs::path page = folder_.path() / ("page" + std::to_string(i + 1) + ".tmp");
      if (contents[i] != nullptr) std::ofstream(page, std::ios::binary) << contents[i];
      state_.print_preview_queue.push_back(page.string());
    }
  }
  // A file that can't be opened reads as empty, so the tests ask fs::exists when a file must be
  // absent.
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The list expected after that many copies: the header, then one full path a line, each ended by
  // CR LF.
  std::string page_list(std::size_t pages) const {
    std::string list = std::string(kPageListHeader) + "\r\n";
    for (std::size_t k = 1; k <= pages; ++k) list += base_ + page_number(k) + ".wmf\r\n";
    return list;
  }

  kmp27::testing::TempFolder folder_;
  std::string base_;
  // Declared before scope_, which takes its outcome: members are built in this order and destroyed
  // in reverse.
  RunState state_;
  // What the export tells the run lands in the run's outcome.
  const kmp27::frontend::RunScope scope_{kmp27::frontend::current(), nullptr, state_.outcome};
};

TEST_F(OutputDestinations, ExportCopiesEveryPageThatOpensAndIsNotEmpty) {
  // Numbers count copies, not places in the queue: the empty and the missing page are passed over,
  // so "page four" becomes 002. Neither counts as undelivered.
  queue_pages({"page one", "", nullptr, "page four"});
  export_page_images(state_);
  EXPECT_EQ(contents(base_ + "001.wmf"), "page one");
  EXPECT_EQ(contents(base_ + "002.wmf"), "page four");
  EXPECT_FALSE(fs::exists(base_ + "003.wmf"));
  EXPECT_EQ(contents(base_ + ".wpl"), page_list(2));
  EXPECT_EQ(kPageListHeader.size(), 71u);
  EXPECT_FALSE(state_.outcome.undelivered);
}

TEST_F(OutputDestinations, NoPageWritesNoFileAndKeepsAnEarlierPageList) {
  std::ofstream(base_ + ".wpl") << "earlier";
  queue_pages({""});
  export_page_images(state_);
  EXPECT_EQ(contents(base_ + ".wpl"), "earlier");
  EXPECT_FALSE(fs::exists(base_ + "001.wmf"));
}

TEST_F(OutputDestinations, AFailedCopyIsReportedAndTakesNoNumber) {
  queue_pages({"page one", "", "page three"});
  fs::create_directory(base_ + "002.wmf");  // nothing can be written under that name
  // One answer for each queued page. The second is false for being empty, the third because
  // 002.wmf is a folder; only such a failed copy sets undelivered.
  EXPECT_EQ(export_page_images(state_), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(state_.outcome.undelivered);
  EXPECT_EQ(contents(base_ + "001.wmf"), "page one");
  EXPECT_EQ(contents(base_ + ".wpl"), page_list(1));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a staged copy is left: " << entry.path();
}

TEST_F(OutputDestinations, TextFileIsRecreatedEmptyAndHeldOpen) {
  std::ofstream(base_ + ".kvd") << "an earlier run";
  prepare_text_file();
  EXPECT_EQ(fs::file_size(base_ + ".kvd"), 0u);
  kmp27::files::TextFile other;
  other.name = base_ + ".kvd";
  // While the run holds the file, a second open must fail; the same open succeeds once
  // close_text_file has let it go.
  EXPECT_NE(kmp27::files::open(other, kmp27::files::OpenMode::Update), 0);
  close_text_file();
  EXPECT_EQ(kmp27::files::open(other, kmp27::files::OpenMode::Update), 0);
}

TEST(OutputDestinationNames, ArchivoAndMetaFileIgnoreCaseDiscoDoesNot) {
  struct Case {
    const char* destination;
    bool archivo, metafile, disco;
  };
  // Blanks at the end are ignored for both kinds of match; case matters for Disco alone.
  const Case cases[] = {{"Archivo", true, false, false},    {"ARCHIVO  ", true, false, false},
                        {"metafile", false, true, false},   {"MetaFile", false, true, false},
                        {"Disco", false, false, true},      {"Disco    ", false, false, true},
                        {"disco", false, false, false},     {"DISCO", false, false, false},
                        {"Impresora", false, false, false}, {"", false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(destination_is(c.destination, "Archivo"), c.archivo) << c.destination;
    EXPECT_EQ(destination_is(c.destination, "MetaFile"), c.metafile) << c.destination;
    EXPECT_EQ(destination_is_disco(c.destination), c.disco) << c.destination;
  }
}

// Three digits are a minimum width, so 1000 is neither cut nor wrapped.
TEST(OutputDestinationNames, PageNumbersKeepCountingPast999) {
  EXPECT_EQ(page_number(1), "001");
  EXPECT_EQ(page_number(999), "999");
  EXPECT_EQ(page_number(1000), "1000");
}

}  // namespace
