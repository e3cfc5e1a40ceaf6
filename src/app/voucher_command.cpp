// kmp27 voucher: the complete vouchers of movements on plain paper, every accounting line with the
// totals, for the vouchers whose lines the check page's grid cannot all hold.
#include <cstdio>

#include "commands.h"
#include "complete_voucher_pdf.h"
#include "protected_run_files.h"
#include "qt_start.h"
#include "register_access.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "kmp27: voucher: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int voucher_command(const VoucherOptions& options) {
  if (const int code = open_register(options.access, "voucher"); code != 0) return code;
  std::string error;
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);
  const CompleteVoucherPdf pdf =
      write_complete_voucher_pdf(options.keys, options.output, database_files(options.access.db), "--output");
  if (!pdf.error.empty()) return fail(pdf.error);
  std::printf("kmp27: voucher: %zu comprobantes, %zu p\u00e1ginas en %s\n", options.keys.size(), pdf.pages,
              options.output.c_str());
  return 0;
}

}  // namespace kmp27::app
