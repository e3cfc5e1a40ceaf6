// What one call of the check run owns, from entry to return, and the thread's text file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check_run/page_checks.h"
#include "files/text_file.h"
#include "frontend/run_outcome.h"
#include "text/numbered_names.h"
#include "text/text_field.h"
#include "voucher/preparation.h"

namespace kmp27::report {
struct Report;
}

namespace kmp27::check_run {

struct ProgressValues {
  std::uint8_t thermometer = 0;  // bound to the progress bar, 0 to 100
  std::int32_t total = 0;
  std::int32_t done = 0;
  std::int32_t percent = 0;
};

struct RunState {
  voucher::Preparation preparation;  // the record the report shows lives in it
  std::int32_t run_response = 0;     // the suite's GlobalResponse once the run went through its selection
  bool tables_opened = false;
  ProgressValues progress;
  std::int32_t progress_divisor = 0;
  text::NumberedNames print_preview_queue;  // the page images, in order
  std::uint8_t print_answer = 0;
  bool progress_window_prepared = false;
  PageChecks page_checks;
  std::vector<bool> exported_pages;  // "MetaFile": by preview queue position, the pages exported
  bool pages_printed = false;        // the print sent at the report's close was delivered
  // The report engine hands the report out with its own release function.
  std::unique_ptr<report::Report, void (*)(report::Report*)> report{nullptr, nullptr};
  frontend::RunOutcome outcome;  // what the run tells its caller, filled as it goes
};

// The thread's text file: created on the thread's first call, kept for later calls on the same
// thread, freed when the thread ends. `created` tells whether this call created it.
files::TextFile& thread_text_file(bool* created = nullptr);

}  // namespace kmp27::check_run
