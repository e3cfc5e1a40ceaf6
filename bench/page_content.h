// What both page benchmarks print: the run's variables filled for one movement as the voucher
// preparation would leave them (a payee with accents, the amount in words, a full voucher of 24
// accounting lines, two observation lines), different on every page, and the logo file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "check_run/working_record.h"
#include "dk71/globals.h"
#include "dk71/records.h"
#include "layout/report_bindings.h"

namespace kmp27::bench {

struct PageVariables {
  std::unique_ptr<check_run::WorkingRecord> loc = std::make_unique<check_run::WorkingRecord>();
  check_run::CheckFields check;
  dk71::MBCRecord mbc;
  dk71::PRORecord pro;
  dk71::Globals glo;

  layout::BindingSources sources() const { return {*loc, check, mbc, pro, glo}; }
};

// The values of page `page` (from 1): the same page number gives the same values.
void fill_page(PageVariables& v, int page);

// A 200 × 100 PNG logo written into `folder`; its full name.
std::string write_logo(const std::filesystem::path& folder);

// The process's peak resident memory so far, in KiB.
long peak_rss_kib();

}  // namespace kmp27::bench
