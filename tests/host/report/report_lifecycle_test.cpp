// The report's life: its private folder, where finished pages go, printing at close, the errors
// it returns, and what each control number accepts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <QImage>

#include "report_fixture.h"
#include "support/numbered_names_list.h"

namespace {

using namespace kmp27;
using namespace kmp27::report::test;
namespace fs = std::filesystem;

// The report's folder goes into a temporary folder of the test's, named by TMPDIR for the test's
// length; the TMPDIR the test program was given comes back after it.
class Lifecycle : public ReportTest {
 protected:
  void SetUp() override {
    if (const char* given = std::getenv("TMPDIR")) given_tmpdir_ = given;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    ReportTest::SetUp();
  }
  void TearDown() override {
    ReportTest::TearDown();
    if (given_tmpdir_)
      setenv("TMPDIR", given_tmpdir_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  TempFolder tmp;

 private:
  std::optional<std::string> given_tmpdir_;
};

TEST_F(Lifecycle, PagesLiveInAPrivateFolderUntilClose) {
  const fs::path folder = report::temporary_folder(*report);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.parent_path(), tmp.path());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ASSERT_EQ(print_detail(*report), "");
  EXPECT_EQ(pages.size(), 1u) << "a page no other band fits on is passed on at once";
  ASSERT_EQ(print_detail(*report), "");
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(end_page(*report), "");
  EXPECT_EQ(pages.size(), 2u) << "no page is open";
  for (const std::string& page : pages) {
    EXPECT_EQ(fs::path(page).parent_path(), folder);
    EXPECT_TRUE(fs::exists(page));
  }

  std::vector<std::string> printed;
  bool existed = false;
  mark_for_printing(*report, [&](const kmp27::text::NumberedNames& p) {
    printed = kmp27::testing::names_of(p);
    existed = fs::exists(printed.front()) && fs::exists(printed.back());
  });
  ASSERT_EQ(close(*report), "");
  EXPECT_EQ(printed, pages);
  EXPECT_TRUE(existed) << "pages are printed before they are deleted";
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(report::temporary_folder(*report), "");
}

// A folder whose run was killed is removed by the next report to open; one whose run still holds
// its lock stays, and so does one just made by another run that has not locked it yet.
TEST_F(Lifecycle, FoldersOfEndedRunsAreRemovedWhenTheNextReportOpens) {
  ASSERT_EQ(close(*report), "");
  const auto folder_with_owner = [&](const std::string& name) {
    fs::create_directory(tmp.path() / name);
    std::ofstream(tmp.path() / name / "page-0001.wmf") << "page";
    return ::open((tmp.path() / name / ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  };
  ::close(folder_with_owner("kmp27-pages-ended"));
  const int live = folder_with_owner("kmp27-pages-alive");
  struct flock whole {};
  whole.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(live, F_OFD_SETLK, &whole), 0);
  fs::create_directory(tmp.path() / "kmp27-pages-young");
  fs::create_directory(tmp.path() / "other");

  ASSERT_EQ(open(*report), "");
  EXPECT_FALSE(fs::exists(tmp.path() / "kmp27-pages-ended"));
  EXPECT_TRUE(fs::exists(tmp.path() / "kmp27-pages-alive" / "page-0001.wmf"));
  EXPECT_TRUE(fs::exists(tmp.path() / "kmp27-pages-young"));
  EXPECT_TRUE(fs::exists(tmp.path() / "other"));
  ::close(live);
}

TEST_F(Lifecycle, CloseWithoutMarkPrintsNothing) {
  ASSERT_NE(print_page(), "");
  ASSERT_EQ(close(*report), "");
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(Lifecycle, ReleasingAnOpenReportLeavesNoPages) {
  ASSERT_NE(print_page(), "");
  report.reset();
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(Lifecycle, APageThatCannotBeWrittenIsReportedAndItsNumberTakenByTheNext) {
  const std::string folder = report::temporary_folder(*report);
  fs::remove_all(folder);
  const std::string error = print_detail(*report);
  EXPECT_NE(error.find("page-0001.wmf"), std::string::npos) << error;
  EXPECT_TRUE(pages.empty());
  fs::create_directory(folder);
  ASSERT_EQ(print_detail(*report), "") << "the next band starts a page of its own";
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(fs::path(pages.front()).filename(), "page-0001.wmf");
}

// A page whose contents are not yet recorded is held: passed on once they are, or dropped, its
// number then taken by the next page.
TEST_F(Lifecycle, HeldPagesArePassedOnOrDropped) {
  const fs::path folder = report::temporary_folder(*report);
  report::hold_pages(*report, true);
  ASSERT_EQ(print_detail(*report), "");
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(fs::exists(folder / "page-0001.wmf")) << "written before it is passed on";
  report::drop_held_pages(*report);
  EXPECT_FALSE(fs::exists(folder / "page-0001.wmf"));

  vars.mbc.CNSMBC = "EGR-2";
  ASSERT_EQ(print_detail(*report), "");
  report::pass_on_held_pages(*report);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(fs::path(pages.front()).filename(), "page-0001.wmf");

  ASSERT_EQ(print_detail(*report), "");
  std::vector<std::string> printed;
  mark_for_printing(*report,
                    [&](const kmp27::text::NumberedNames& p) { printed = kmp27::testing::names_of(p); });
  ASSERT_EQ(close(*report), "");
  EXPECT_EQ(printed, pages) << "a page still held at close is never printed";
}

TEST_F(Lifecycle, ABandThatCannotBeDrawnLeavesNoPage) {
  // Wider than a metafile's bitmap can be: the logo fails after the controls before it are drawn.
  const std::string logo = (tmp.path() / "wide.png").string();
  ASSERT_TRUE(QImage(40000, 1, QImage::Format_RGB888).save(QString::fromStdString(logo)));
  ASSERT_EQ(set_control_text(*report, 13, logo), "");
  const std::string error = print_detail(*report);
  ASSERT_NE(error.find("control 13"), std::string::npos) << error;
  for (const auto& file : fs::directory_iterator(report::temporary_folder(*report)))
    EXPECT_NE(file.path().extension(), ".wmf") << error;
  ASSERT_EQ(end_page(*report), "");
  EXPECT_TRUE(pages.empty()) << "the half-drawn page is dropped, not finished later";
}

TEST_F(Lifecycle, ReopenedReportStartsAgain) {
  ASSERT_NE(print_page(), "");
  ASSERT_EQ(close(*report), "");
  ASSERT_EQ(open(*report), "");
  pages.clear();
  ASSERT_NE(print_page(), "");
  EXPECT_EQ(fs::path(pages.front()).filename(), "page-0001.wmf");
}

TEST_F(Lifecycle, ClosedReportRefusesWork) {
  ASSERT_EQ(close(*report), "");
  EXPECT_EQ(print_detail(*report), "el informe no está abierto");
  EXPECT_EQ(end_page(*report), "el informe no está abierto");
  EXPECT_EQ(set_font(*report, 3, "Arial", 10, 0, 400), "el informe no está abierto");
  EXPECT_EQ(set_control_text(*report, 13, "logo.png"), "el informe no está abierto");
  EXPECT_EQ(close(*report), "");
}

// Every number from 1 to the last takes the font: bands, lines and the image included.
TEST_F(Lifecycle, EveryControlNumberTakesAFont) {
  EXPECT_EQ(last_control(*report), 178);
  for (int n = 1; n <= last_control(*report); ++n)
    EXPECT_EQ(set_font(*report, n, "Tahoma", 9, 0, 0), "") << n;
  EXPECT_NE(set_font(*report, 179, "Tahoma", 9, 0, 0), "");
  EXPECT_NE(set_font(*report, 3, "", 9, 0, 400), "");
  EXPECT_NE(set_font(*report, 3, std::string(32, 'A'), 9, 0, 400), "");
  EXPECT_NE(set_font(*report, 3, "Tahoma", 0, 0, 400), "");
}

TEST_F(Lifecycle, OnlyTextsAndTheImageTakeAText) {
  EXPECT_EQ(set_control_text(*report, 4, "P\xE1guese a:"), "");
  EXPECT_NE(set_control_text(*report, 3, "value"), "") << "a field";
  EXPECT_NE(set_control_text(*report, 12, "line"), "");
  EXPECT_NE(set_control_text(*report, 2, "band"), "");
}

TEST(Prepare, RefusesReferencesThatDoNotMatchTheFields) {
  Variables vars;
  std::vector<report::Reference> references = check_run::report_references(vars.sources());
  references.pop_back();
  EXPECT_THROW(report::prepare(layout::check_report(), references), std::invalid_argument);
  EXPECT_THROW(report::prepare(layout::check_report(), {}), std::invalid_argument);
}

}  // namespace
