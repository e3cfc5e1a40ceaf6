// kmp27 voucher: the complete vouchers of movements on plain paper, every accounting line with the
// totals, for the vouchers whose lines the check page's grid cannot all hold.
#include <string>

#include "commands.h"
#include "complete_voucher_pdf.h"
#include "console_lines.h"
#include "files/standard_output.h"
#include "protected_run_files.h"
#include "qt_start.h"
#include "register_access.h"
#include "text/counted.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  tell_error("kmp27: voucher: " + reason);
  return 1;
}

}  // namespace

int voucher_command(const VoucherOptions& options) {
  RegisterAccess access = options.access;
  if (const int code = open_register(access, "voucher", dk71::Right::Print); code != 0) return code;
  std::string error;
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);
  const CompleteVoucherPdf pdf =
      write_complete_voucher_pdf(options.keys, options.output, database_files(options.access.db), "--output");
  if (!pdf.error.empty()) return fail(pdf.error);
  tell_result("kmp27: voucher: " + text::counted(options.keys.size(), "comprobante", "comprobantes") + ", " +
                  text::counted(pdf.pages, "p\u00e1gina", "p\u00e1ginas") + " en " +
                  files::shown_output(options.output),
              options.output);
  return 0;
}

}  // namespace kmp27::app
