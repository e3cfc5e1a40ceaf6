/*
 * Turns movements into one PDF in stages: the output name is checked, the pages are written into a
 * temporary folder, and render_pdf joins them into a file that replaces the output once whole.
 * Each stage that fails returns its reason at once, leaving the page count at zero.
 */
#include "complete_voucher_pdf.h"

#include "check_run/complete_voucher.h"
#include "files/atomic_output.h"
#include "files/temporary_folder.h"
#include "player/page_output.h"
#include "protected_run_files.h"

namespace kmp27::app {

CompleteVoucherPdf write_complete_voucher_pdf(const std::vector<std::string>& keys, const std::string& output,
                                              const std::vector<files::ProtectedFile>& untouchable,
                                              std::string_view option) {
  if (std::string refusal = files::output_refusal(option, files::where_written(output), untouchable);
      !refusal.empty())
    return {refusal};
  // Has to stay in scope until render_pdf is done with the pages written under it.
  const files::TemporaryFolder folder("kmp27-voucher");
  if (folder.path().empty()) return {"no se puede crear una carpeta para las páginas del comprobante"};
  std::string error;
  const std::vector<std::string> pages = check_run::write_complete_vouchers(keys, folder.path(), error);
  if (!error.empty()) return {error};
  // Proven whole before it takes the name, as every output is.
  error = files::write_whole(output, [&](files::AtomicOutput& pdf) {
    return player::render_pdf(pages, pdf.fd(), files::shown_output(output));
  });
  if (!error.empty()) return {error};
  // Counts pages, not movements: the two differ when a voucher runs over several pages.
  return {.error = {}, .pages = pages.size()};
}

}  // namespace kmp27::app
