// What one call of the check run owns, from entry to return, and the thread's text file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check_run/page_checks.h"
#include "check_run/preview_queue.h"
#include "files/text_file.h"
#include "voucher/preparation.h"

namespace kmp27::report {
struct Report;
}

namespace kmp27::check_run {

struct ProgressValues {
  std::uint8_t Thermometer = 0;  // bound to the progress bar, 0 to 100
  std::int32_t Total = 0;
  std::int32_t Done = 0;
  std::int32_t Percent = 0;
};

struct RunState {
  voucher::Preparation preparation;  // the record the report shows lives in it
  std::int32_t RunResponse = 0;
  std::int32_t TablesOpened = 0;
  ProgressValues Progress;
  std::int32_t progress_divisor = 0;
  PreviewQueue print_preview_queue;
  std::uint8_t print_answer = 0;
  bool progress_window_prepared = false;
  PageChecks page_checks;
  std::vector<bool> exported_pages;  // "MetaFile": by preview queue position, the pages exported
  bool pages_printed = false;        // the print sent at the report's close was delivered
  // The report engine hands the report out with its own release function.
  std::unique_ptr<report::Report, void (*)(report::Report*)> report{nullptr, nullptr};
};

// The thread's text file: created on the thread's first call, kept for later calls on the same
// thread, freed when the thread ends. `created` tells whether this call created it.
files::TextFile& thread_text_file(bool* created = nullptr);

}  // namespace kmp27::check_run
