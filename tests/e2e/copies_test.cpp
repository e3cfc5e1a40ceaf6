// Copies: the first copy alone carries checks that can be cashed; every later copy prints the
// voucher whole and its check voided across its face, on the PDF device (read back as text),
// through a CUPS queue into a print file and as a job on the queue (drawn, and compared sheet by
// sheet with the PDF's). The register holds each number once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../host/printer/page_raster.h"
#include "check_run_fixture.h"
#include "queue_suite.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using testing::read_all;
using testing::run_tool;

constexpr int kCopies = 3;
constexpr const char* kVoid = "COPIA \u2014 NO NEGOCIABLE";

// The text of each page of a PDF.
std::vector<std::string> page_texts(const std::string& pdf) {
  std::string info;
  EXPECT_EQ(run_tool({"pdfinfo", pdf}, &info), 0) << pdf;
  const std::size_t at = info.find("Pages:");
  const int pages = at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  std::vector<std::string> texts;
  for (int page = 1; page <= pages; ++page) {
    std::string text;
    EXPECT_EQ(
        run_tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}, &text), 0);
    texts.push_back(text);
  }
  return texts;
}

class Copies : public QueueSuite {
 protected:
  void SetUp() override {
    QueueSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db.add({{.key = "M1", .value = 101}, {.key = "M2", .value = 2100000}});
  }

  CheckRunFolder db;
};

TEST_F(Copies, OnlyTheFirstCopyCarriesChecksThatCanBeCashed) {
  const auto print = [&](std::vector<std::string> extra, const std::string& destination,
                         const std::string& output, std::vector<std::string> settings = {}) {
    extra.insert(extra.end(), {"--copies", std::to_string(kCopies), "--confirm", "all"});
    const RunResult run = db.run({.keys = {"M1", "M2"},
                                  .extra = extra,
                                  .output = output,
                                  .destination = destination,
                                  .preview = "print",
                                  .settings = settings});
    EXPECT_EQ(run.exit_code, 0) << (run.err.empty() ? "" : run.err.back());
  };
  // On the PDF device, a first printing and a reprint, read back as text.
  print({"--printer", "PDF"}, "Disco", "primera.pdf");
  print({"--printer", "PDF", "--reprint"}, "Disco", "copias.pdf");
  for (const char* file : {"primera.pdf", "copias.pdf"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> pages = page_texts(db.path(file));
    ASSERT_EQ(pages.size(), 2u * kCopies);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string number = std::to_string(kFirstCheck + static_cast<int>(i % 2));
      EXPECT_NE(pages[i].find("COMPROBANTE DE EGRESO"), std::string::npos) << "page " << i + 1;
      EXPECT_NE(pages[i].find(number), std::string::npos) << "page " << i + 1 << ":\n" << pages[i];
      EXPECT_NE(pages[i].find(kPayee), std::string::npos) << "page " << i + 1;
      EXPECT_EQ(pages[i].find(kVoid) != std::string::npos, i >= 2) << "page " << i + 1 << ":\n" << pages[i];
    }
  }
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH"), "2") << "each number once in the register";

  // Through a queue, into its driver's output and as a job: every sheet shows the same page as the
  // PDF's sheet, so the later copies' checks are voided there too (the copies of one movement
  // after the first look alike).
  print({"--printer", "checks", "--reprint"}, "Disco", "copias.ps");
  print({"--reprint"}, "", "base", {"PRINTER=checks"});
  ASSERT_EQ(server->finished_jobs("checks").back(), IPP_JSTATE_COMPLETED);
  const std::vector<printer::test::Raster> reference =
      printer::test::draw_pages(db.path("copias.pdf"), db.path(""));
  for (const std::string& printed : {db.path("copias.ps"), server->output_of("checks")})
    EXPECT_EQ(printer::test::shown_pages(printer::test::draw_pages(printed, db.path("")), reference),
              (std::vector<int>{1, 2, 3, 4, 3, 4}))
        << printed;
}

}  // namespace
}  // namespace kmp27::e2e
