// kmp27 voucher: the complete vouchers of movements on plain paper, every accounting line with the
// totals, for the vouchers whose lines the check page's grid cannot all hold.
#include <cstdio>

#include "check_run/complete_voucher.h"
#include "commands.h"
#include "files/temporary_folder.h"
#include "player/page_output.h"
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
  const files::TemporaryFolder folder("kmp27-voucher");
  if (folder.path().empty()) return fail("cannot make a folder for the voucher's pages");
  const std::vector<std::string> pages =
      check_run::write_complete_vouchers(options.keys, folder.path(), error);
  if (!error.empty()) return fail(error);
  if (error = player::render_pdf(pages, options.output); !error.empty()) return fail(error);
  std::printf("kmp27: voucher: %zu comprobantes, %zu p\u00e1ginas en %s\n", options.keys.size(), pages.size(),
              options.output.c_str());
  return 0;
}

}  // namespace kmp27::app
