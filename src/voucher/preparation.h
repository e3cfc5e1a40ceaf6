// What the voucher preparation owns for one call of the check run: the record it fills for the
// report, its loop counters, the failure it holds while a first printing's writes are open, and
// what the selection did; and how it tells the run that called it of the movements it prepared and
// of the checks its pages carry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "frontend/check_confirmation.h"
#include "frontend/run_summary.h"
#include "voucher/working_record.h"

namespace kmp27::report {
struct Report;
}

namespace kmp27::voucher {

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

// The check that the page just passed on carries: its delivery decides the check's state.
struct PrintedCheck {
  dk71::CheckRef check;
  bool reprint = false;
  frontend::CheckToConfirm shown;  // as the check printed, for the question after the print
};

struct Preparation {
  std::unique_ptr<WorkingRecord> loc;  // on the heap: the report holds references into it
  CheckFields check;
  std::unique_ptr<LoopCounters> counters;
  bool movement_writes_open = false;  // a first printing's transaction is under way
  std::optional<MovementFailure> movement_failure;
  frontend::RunSummary summary;               // what the selection did with each movement
  std::optional<dk71::CheckRef> taken_check;  // the number the movement under way took
  std::int32_t lines_beyond_grid = 0;         // the movement's accounting lines the grid has no row for
  // The run lost its connection or its presence for good: it takes no more numbers and delivers
  // nothing (voucher/run_keeping.h).
  bool run_stopped = false;

  // The open report each movement's page is printed in, its pages held until passed on.
  report::Report* report = nullptr;
  // Its controls that show the payee: a movement whose payee one of them cannot hold whole is
  // refused before it takes a number.
  std::vector<int> payee_controls;
  // One more movement prepared, `prepared` of them so far.
  std::function<void(std::int32_t prepared)> on_prepared;
  // A page passed on carries a check.
  std::function<void(const PrintedCheck& printed)> on_printed_check;
};

std::int32_t& counter(Preparation& state, Counter which);

}  // namespace kmp27::voucher
