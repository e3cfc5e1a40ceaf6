/*
 * Prints two sheets as one job: the alignment page and a sample check stamped as worthless. The
 * output file is vetted first, then the check report is measured, the printer's calibration read
 * and the page image written to a temporary folder. Only then is the printer service set up and
 * given both images. Failures up to that point come back as text in `error`, while `delivered`
 * carries the printer service's own answer.
 */
#include "alignment_printing.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "check_run/check_report_boxes.h"
#include "check_run/sample_check.h"
#include "files/standard_output.h"
#include "files/temporary_folder.h"
#include "layout/alignment_page_text.h"
#include "layout/report_definition.h"
#include "printer/alignment_page.h"
#include "printer/calibration.h"
#include "printer/printer.h"
#include "report/report.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

// Base name of the output: on the PDF device without a given file it yields alineacion.pdf.
constexpr const char* kBase = "alineacion";

// A control's name for the legend (Windows-1252); a text control is named by its own text.
std::string name_of(const report::ReportDefinition& definition, int number) {
  // The layout's own name wins, then a text control's text, then a placeholder, so the legend has
  // no blank entry.
  if (const std::string_view name = layout::alignment_field_name(number); !name.empty())
    return text::cp1252_from_utf8(name);
  if (const report::Control* control = report::find_control(definition, number);
      control != nullptr && control->kind == report::Kind::text)
    return text::cp1252_from_utf8("Rótulo «") + std::string(control->text) + text::cp1252_from_utf8("»");
  return "(sin nombre)";
}

// The page of the check report's texts and fields (above the check's edge), as measured; "" or the
// reason.
std::string alignment_page(const std::vector<report::PlacedControl>& controls, printer::AlignmentPage& page) {
  const report::ReportDefinition& definition = layout::check_report();
  page.check = check_run::check_area();
  // The check's lower edge separates its texts from the rest of the page, so a layout without one
  // cannot be drawn.
  if (page.check.bottom <= page.check.top) return "el formato no tiene la línea donde termina el cheque";
  std::vector<report::PlacedControl> texts = check_run::check_texts(controls);
  if (texts.empty()) return "el informe del cheque no tiene texto en el cheque";
  // The page receives its texts in number order, not in the order the report placed them.
  std::ranges::sort(texts, {}, &report::PlacedControl::number);
  page.paper_width = definition.paper_width;
  page.paper_height = definition.paper_height;
  page.texts_area = check_run::bounds_of(texts);
  for (const report::PlacedControl& control : texts) {
    const report::Rect& b = control.box;
    page.texts.push_back({control.number, b.x, b.y, b.width, b.height, name_of(definition, control.number)});
  }
  const std::span<const std::string_view> instructions = layout::alignment_instructions();
  page.instructions.assign(instructions.begin(), instructions.end());
  return {};
}

}  // namespace

AlignmentPrint print_alignment_page(const std::string& printer, const std::optional<std::string>& output,
                                    const std::vector<files::ProtectedFile>& untouchable) {
  // Without a file, the PDF device writes the base's PDF and a queue prints.
  std::optional<std::string> written = output;
  // The PDF device writes a file even when none was asked for; naming it here puts that default
  // through the same refusal as a given one.
  if (!written && printer == printer::kPdfDevice) written = std::string(kBase) + ".pdf";
  // Done before any measuring or drawing. A real queue without an output has no file to vet and
  // skips this.
  if (written)
    if (std::string refusal = files::output_refusal("", files::where_written(*written), untouchable);
        !refusal.empty())
      return {.error = refusal};
  std::vector<report::PlacedControl> controls;
  if (std::string error = check_run::measure_check_report(controls); !error.empty()) return {.error = error};
  // Held until the function returns, because print_pages below is given the path of a page inside
  // it.
  const files::TemporaryFolder folder("kmp27-align");
  if (folder.path().empty()) return {.error = "no se puede crear una carpeta para la página de alineación"};
  std::string error;
  // A calibration that cannot be read stops the print: a page drawn with assumed offsets would
  // measure wrongly.
  const std::optional<printer::Calibration> calibration = printer::calibration_of(printer, error);
  if (!calibration) return {.error = error};
  const std::string page = folder.path() + "/alineacion.wmf";
  printer::AlignmentPage drawn;
  if (error = alignment_page(controls, drawn); !error.empty()) return {.error = error};
  if (error = printer::write_alignment_page(drawn, printer, *calibration, page); !error.empty())
    return {.error = error};
  printer::select_device(printer);
  // Follows `output`, not `written`: for the default PDF the name comes from the output base set
  // below. All these settings belong to the printer service, so they are set afresh before
  // print_pages.
  printer::set_print_to_file(output.has_value());
  printer::set_print_file(output.value_or(""));
  printer::set_output_base(kBase);
  printer::set_copies(1);
  // An earlier landscape run of the same process must not turn the page.
  printer::set_landscape(false);
  // Counting from zero, sheet 1 is the sample check; the alignment page before it gets an empty
  // text and so no stamp.
  const player::Stamp sample{.area = check_run::check_area(), .text = [](int, std::size_t sheet) {
                               return sheet == 1 ? "MUESTRA \u2014 SIN VALOR" : "";
                             }};
  AlignmentPrint print;
  // The printing happens inside the callback because that is where the sample's path is given. If
  // the callback is not run, `delivered` stays false and `error` holds what with_sample_check
  // returned.
  print.error = check_run::with_sample_check([&](const std::string& sample_page) {
    print.delivered = printer::print_pages({page, sample_page}, sample);
  });
  return print;
}

}  // namespace kmp27::app
