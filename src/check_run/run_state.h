// What one call of the check run owns, from entry to return, and the thread's text file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_run/working_record.h"
#include "dk71/check_register.h"
#include "files/text_file.h"
#include "frontend/check_confirmation.h"
#include "frontend/run_summary.h"
#include "text/text_field.h"

namespace kmp27::report {
struct Report;
}

namespace kmp27::check_run {

// The twelve LONG loop counters, by the use the routines make of them.
enum class Counter : std::size_t {
  QueuePosition,  // movement loop
  PreparedCount,
  WordsLength,  // amount in words and figures
  CutPosition,
  WordsIndex,
  FiguresIndex,
  RowCount,   // accounting lines
  LineStart,  // observation lines
  LineNumber,
  BreakPosition,
  ClearIndex,
};
using LoopCounters = std::array<std::int32_t, 12>;

struct ProgressValues {
  std::uint8_t Thermometer = 0;  // bound to the progress bar, 0 to 100
  std::int32_t Total = 0;
  std::int32_t Done = 0;
  std::int32_t Percent = 0;
};

// A failure met while a first printing's writes are open, told to the user only once they are
// rolled back: no transaction waits while a person reads.
struct MovementFailure {
  enum class Kind {
    stop,        // a stop message: the user ends the program or goes on with the next movement
    message,     // a message box with `caption`
    undelivered  // a page that could not be made: a message box, and the run says so at its end
  };
  Kind kind = Kind::stop;
  std::string text;  // Windows-1252
  std::string caption{};
};

// One entry per page image: the full name of the file the report engine rendered.
struct PreviewEntry {
  text::String<256> FILENAME;
};

// The check a page of the preview queue carries, for the state the page's delivery gives it.
struct PageCheck {
  std::size_t page = 0;  // position in the preview queue, from 0
  dk71::CheckRef check;
  bool reprint = false;
  frontend::CheckToConfirm shown;  // as the check printed, for the question after the print
};

struct RunState {
  std::unique_ptr<WorkingRecord> loc;  // on the heap: the report holds references into it
  CheckFields check;
  std::unique_ptr<LoopCounters> counters;
  std::int32_t RunResponse = 0;
  std::int32_t TablesOpened = 0;
  ProgressValues Progress;
  std::int32_t progress_divisor = 0;
  std::vector<PreviewEntry> print_preview_queue;
  std::uint8_t print_answer = 0;
  bool progress_window_prepared = false;
  bool movement_writes_open = false;  // a first printing's transaction is under way
  std::optional<MovementFailure> movement_failure;
  frontend::RunSummary summary;               // what the selection did with each movement
  std::optional<dk71::CheckRef> taken_check;  // the number the movement under way took
  std::vector<PageCheck> page_checks;
  std::vector<bool> exported_pages;  // "MetaFile": by preview queue position, the pages exported
  bool pages_printed = false;        // the print sent at the report's close was delivered
  // The report engine hands the report out with its own release function.
  std::unique_ptr<report::Report, void (*)(report::Report*)> report{nullptr, nullptr};
};

std::int32_t& counter(RunState& state, Counter which);

// The thread's text file: created on the thread's first call, kept for later calls on the same
// thread, freed when the thread ends. `created` tells whether this call created it.
files::TextFile& thread_text_file(bool* created = nullptr);

}  // namespace kmp27::check_run
