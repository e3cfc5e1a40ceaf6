// What both page benchmarks print: the run's variables filled for one movement as the voucher
// preparation would leave them (a payee with accents, the amount in words, a full voucher of 24
// accounting lines, two observation lines), different on every page, and the logo file.
#pragma once

#include <QGuiApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/report_variables.h"

namespace kmp27::bench {

// The same variables the report tests bind.
using PageVariables = testing::ReportVariables;

// The values of page `page` (from 1): the same page number gives the same values.
void fill_page(PageVariables& v, int page);

// A 200 × 100 PNG logo written into `folder`; its full name.
std::string write_logo(const std::filesystem::path& folder);

// What both programs start with: PAGES and PDF from the command line, the project's fonts, a
// windows-free Qt application, and the logo written beside the PDF.
struct BenchStart {
  int pages = 0;
  std::string pdf;
  std::string logo;
  std::unique_ptr<QGuiApplication> application;
};
// "" with `start` filled, else the reason.
std::string start_bench(int& argc, char** argv, const std::string& program, BenchStart& start);

// The process's peak resident memory so far, in KiB.
long peak_rss_kib();

}  // namespace kmp27::bench
