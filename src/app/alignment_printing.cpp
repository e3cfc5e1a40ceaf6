#include "alignment_printing.h"

#include <vector>

#include "alignment_page.h"
#include "check_run/check_report_boxes.h"
#include "check_run/sample_check.h"
#include "files/temporary_folder.h"
#include "layout/report_definition.h"
#include "printer/calibration.h"
#include "printer/printer.h"
#include "protected_run_files.h"
#include "report/report.h"

namespace kmp27::app {
namespace {

constexpr const char* kBase = "alineacion";

}  // namespace

AlignmentPrint print_alignment_page(const std::string& printer, const std::optional<std::string>& output,
                                    const std::vector<files::ProtectedFile>& untouchable) {
  // Without a file, the PDF device writes the base's PDF and a queue prints.
  std::optional<std::string> written = output;
  if (!written && printer == printer::kPdfDevice) written = std::string(kBase) + ".pdf";
  if (written)
    if (std::string refusal = output_refusal("", *written, untouchable); !refusal.empty())
      return {.error = refusal};
  std::vector<report::PlacedControl> controls;
  if (std::string error = check_run::measure_check_report(controls); !error.empty()) return {.error = error};
  const files::TemporaryFolder folder("kmp27-align");
  if (folder.path().empty()) return {.error = "no se puede crear una carpeta para la página de alineación"};
  std::string error;
  const std::optional<printer::Calibration> calibration = printer::calibration_of(printer, error);
  if (!calibration) return {.error = error};
  const std::string page = folder.path() + "/alineacion.wmf";
  if (error = write_alignment_page(layout::check_report(), controls, printer, *calibration, page);
      !error.empty())
    return {.error = error};
  printer::select_device(printer);
  printer::set_print_to_file(output.has_value());
  printer::set_print_file(output.value_or(""));
  printer::set_output_base(kBase);
  printer::set_copies(1);
  // An earlier landscape run of the same process must not turn the page.
  printer::set_landscape(false);
  const player::Stamp sample{.area = check_run::check_area(), .text = [](int, std::size_t sheet) {
                               return sheet == 1 ? "MUESTRA \u2014 SIN VALOR" : "";
                             }};
  AlignmentPrint print;
  print.error = check_run::with_sample_check([&](const std::string& sample_page) {
    print.delivered = printer::print_pages({page, sample_page}, sample);
  });
  return print;
}

}  // namespace kmp27::app
