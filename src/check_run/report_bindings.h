// The check report's field indices bound to the run's live variables: the references the report
// engine reads each time it prints the detail band, never copies.
#pragma once

#include <vector>

#include "dk71/globals.h"
#include "dk71/records.h"
#include "layout/report_definition.h"
#include "report/reference.h"
#include "voucher/working_record.h"

namespace kmp27::check_run {

// Where the bound variables live for the whole time the report is open.
struct BindingSources {
  const voucher::WorkingRecord& loc;
  const voucher::CheckFields& check;
  const dk71::MBCRecord& mbc;
  const dk71::PRORecord& pro;
  const dk71::Globals& glo;
};

// Throws std::out_of_range for an array entry outside the array.
report::Reference resolve(const layout::Binding& binding, const BindingSources& sources);

// One reference for each field index of the check report, at that index.
std::vector<report::Reference> report_references(const BindingSources& sources);

}  // namespace kmp27::check_run
