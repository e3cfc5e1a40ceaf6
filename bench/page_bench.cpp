// Renders PAGES pages of the check and voucher with the report engine into page images, one
// movement per page as the check run prints them, then plays them into one PDF with the page-image
// player, as printing to the PDF device does. Prints one line of figures:
//   pages=N render_ms=... play_ms=... render_peak_kib=... peak_kib=... pdf_bytes=...
// Usage: kmp27_page_bench PAGES PDF
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "layout/report_definition.h"
#include "page_content.h"
#include "player/page_output.h"
#include "report/report.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLogoControl = 13;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "kmp27_page_bench: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kmp27;
  bench::BenchStart setup;
  if (std::string error = bench::start_bench(argc, argv, "kmp27_page_bench", setup); !error.empty())
    return fail(error);
  const int pages = setup.pages;
  const std::string& pdf = setup.pdf;
  const std::string& logo = setup.logo;

  bench::PageVariables variables;
  report::ReportHandle rpt =
      report::prepare(layout::check_report(), check_run::report_references(variables.sources()));
  if (std::string error = report::open(*rpt); !error.empty()) return fail(error);
  if (std::string error = report::set_control_text(*rpt, kLogoControl, logo); !error.empty())
    return fail(error);

  double play_ms = 0;
  std::string play_error;
  report::mark_for_printing(*rpt, [&](const text::NumberedNames& images) {
    const Clock::time_point start = Clock::now();
    play_error = player::render_pdf(images, pdf);
    play_ms = ms_since(start);
  });

  // Only the engine's work is timed: filling the variables stands for the voucher preparation.
  double render_ms = 0;
  for (int page = 1; page <= pages; ++page) {
    bench::fill_page(variables, page);
    const Clock::time_point start = Clock::now();
    if (std::string error = report::print_detail(*rpt); !error.empty()) return fail(error);
    render_ms += ms_since(start);
  }
  const Clock::time_point start = Clock::now();
  if (std::string error = report::end_page(*rpt); !error.empty()) return fail(error);
  render_ms += ms_since(start);
  const long render_peak = bench::peak_rss_kib();

  if (std::string error = report::close(*rpt); !error.empty()) return fail(error);
  if (!play_error.empty()) return fail(play_error);
  fs::remove(logo);
  std::printf("pages=%d render_ms=%.1f play_ms=%.1f render_peak_kib=%ld peak_kib=%ld pdf_bytes=%llu\n", pages,
              render_ms, play_ms, render_peak, bench::peak_rss_kib(),
              static_cast<unsigned long long>(fs::file_size(pdf)));
  return 0;
}
