#include "check_run/sample_check.h"

#include <memory>
#include <vector>

#include "check_run/report_bindings.h"
#include "clock/day_clock.h"
#include "dk71/globals.h"
#include "dk71/records.h"
#include "layout/report_definition.h"
#include "report/report.h"
#include "voucher/check_fields.h"
#include "voucher/working_record.h"

namespace kmp27::check_run {
namespace {

// Two lines of words, so that both lines of the check show where they print.
constexpr double kSampleAmount = 1'234'567.89;

}  // namespace

std::string with_sample_check(const std::function<void(const std::string& page)>& use) {
  // Records of their own: the thread's buffers keep whatever the run or the desk holds in them.
  auto loc = std::make_unique<voucher::WorkingRecord>();
  voucher::CheckFields check;
  dk71::MBCRecord mbc;
  dk71::PRORecord pro;
  dk71::Globals glo;
  voucher::clear(*loc);
  voucher::clear(check);
  loc->RAZONSOCIAL = voucher::framed_payee("BENEFICIARIO DE MUESTRA");
  loc->DSC_FPF = "Cheque";
  voucher::fill_check_fields(kSampleAmount, dates::today(), *loc, check);

  const report::ReportHandle report =
      report::prepare(layout::check_report(), report_references({*loc, check, mbc, pro, glo}));
  if (std::string error = report::open(*report); !error.empty()) return error;
  std::string error = report::print_detail(*report);
  if (error.empty()) error = report::end_page(*report);
  bool used = false;
  if (error.empty())
    report::mark_for_printing(*report, [&use, &used](const text::NumberedNames& pages) {
      if (pages.empty()) return;
      use(pages[0]);
      used = true;
    });
  if (std::string closing = report::close(*report); error.empty()) error = closing;
  if (error.empty() && !used) error = "el cheque de muestra no dio ninguna página";
  return error;
}

}  // namespace kmp27::check_run
