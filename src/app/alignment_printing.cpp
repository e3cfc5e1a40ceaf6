#include "alignment_printing.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "alignment_page.h"
#include "check_run/check_report_boxes.h"
#include "layout/report_definition.h"
#include "printer/printer.h"
#include "protected_run_files.h"
#include "report/report.h"

namespace kmp27::app {
namespace {

class AlignFolder {
 public:
  AlignFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "kmp27-align-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~AlignFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  AlignFolder(const AlignFolder&) = delete;
  AlignFolder& operator=(const AlignFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

AlignmentPrint print_alignment_page(const std::string& printer, const std::optional<std::string>& output,
                                    const std::string& db) {
  if (output)
    if (std::string refusal = overwrite_line(*output, database_files(db)); !refusal.empty())
      return {.error = refusal};
  std::vector<report::PlacedControl> controls;
  if (std::string error = check_run::measure_check_report(controls); !error.empty()) return {.error = error};
  const AlignFolder folder;
  if (folder.path().empty()) return {.error = "cannot make a folder for the alignment page"};
  const std::string page = folder.path() + "/alineacion.wmf";
  if (std::string error = write_alignment_page(layout::check_report(), controls, page); !error.empty())
    return {.error = error};
  printer::select_device(printer);
  printer::set_print_to_file(output.has_value());
  printer::set_print_file(output.value_or(""));
  printer::set_output_base("alineacion");
  printer::set_copies(1);
  // An earlier landscape run of the same process must not turn the page.
  printer::set_landscape(false);
  return {.delivered = printer::print_pages({page})};
}

}  // namespace kmp27::app
