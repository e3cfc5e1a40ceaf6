// The variables the check report prints, owned together, for tests and benchmarks that bind a
// report without running the check run.
#pragma once

#include <memory>

#include "check_run/report_bindings.h"
#include "dk71/globals.h"
#include "dk71/records.h"
#include "voucher/working_record.h"

namespace kmp27::testing {

struct ReportVariables {
  std::unique_ptr<voucher::WorkingRecord> loc = std::make_unique<voucher::WorkingRecord>();
  voucher::CheckFields check;
  dk71::MBCRecord mbc;
  dk71::PRORecord pro;
  dk71::Globals glo;

  check_run::BindingSources sources() const { return {*loc, check, mbc, pro, glo}; }
};

}  // namespace kmp27::testing
