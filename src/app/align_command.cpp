// kmp27 align: the alignment page printed on a printer with its calibration, so the clerk sees where
// that printer puts each field of the check on the stock.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "alignment_page.h"
#include "calibration_settings.h"
#include "check_run/check_report_boxes.h"
#include "commands.h"
#include "dk71/backend.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "layout/report_definition.h"
#include "printer/printer.h"
#include "qt_start.h"
#include "report/report.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "kmp27: align: %s\n", reason.c_str());
  return 1;
}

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

int align_command(const AlignOptions& options) {
  dk71::set_database(options.db);
  std::vector<std::string> missing;
  if (const dk71::DbStatus status = dk71::missing_tables(missing); !status.ok())
    return fail(dk71::shown_database(options.db) + ": " + status.message);
  if (!missing.empty()) return fail(dk71::shown_database(options.db) + ": schema missing; run kmp27 init-db");
  std::string error;
  const qt_front_end::Application application = start_drawing(error);
  if (!application) return fail(error);

  std::vector<report::PlacedControl> controls;
  if (error = check_run::measure_check_report(controls); !error.empty()) return fail(error);
  const AlignFolder folder;
  if (folder.path().empty()) return fail("cannot make a folder for the alignment page");
  const std::string page = folder.path() + "/alineacion.wmf";
  if (error = write_alignment_page(layout::check_report(), controls, page); !error.empty())
    return fail(error);

  frontend::install(frontend::make_console_front_end({}));
  printer::set_calibration_source(stored_calibration);
  printer::select_device(options.printer);
  printer::set_print_to_file(options.output.has_value());
  printer::set_print_file(options.output.value_or(""));
  printer::set_output_base("alineacion");
  printer::set_copies(1);
  const bool delivered = printer::print_pages({page});
  frontend::install(nullptr);
  if (!delivered) return 4;
  std::printf("kmp27: align: the alignment page printed on %s%s\n",
              text::utf8_from_1252(options.printer).c_str(),
              options.output ? (" into " + *options.output).c_str() : "");
  return 0;
}

}  // namespace kmp27::app
