// What the program does for the desk: what needs the module's check run, its bindings of the check
// report or its voucher report, which a host service does not include.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dk71/user_rights.h"
#include "frontend/run_outcome.h"
#include "printer/calibration.h"

namespace kmp27::desk {

struct PrintRequest {
  std::vector<std::string> keys{};  // as stored (UTF-8), in the order of the table
  bool reprint = false;
  // The first form's number the clerk confirmed for each account (BCT.CUENTA, UTF-8), as `kmp27 run
  // --first-check` takes it: checked against the counter as the run takes it.
  std::map<std::string, std::int64_t> first_checks{};
};

// The check run's outcome; a print refused before the run (its set-up) carries its refusal alone.
using PrintOutcome = frontend::RunOutcome;

struct AlignmentOutcome {
  std::string error{};  // UTF-8: the page could not be made
  bool delivered = false;
};

struct VoucherOutcome {
  std::string refusal{};  // UTF-8: why the PDF was not written
  std::size_t vouchers = 0;
  std::size_t pages = 0;
};

// Each action is called off the window thread, one at a time, and may show the front end's windows
// meanwhile (the window thread's event loop runs).
struct DeskActions {
  std::function<PrintOutcome(const PrintRequest&)> print{};
  // The alignment page on `printer` (Windows-1252), into the file `output` when given.
  std::function<AlignmentOutcome(const std::string& printer, const std::optional<std::string>& output)>
      align{};
  // The complete vouchers of the movements (keys as stored, UTF-8), every accounting line with the
  // totals, into the PDF `path` (as `kmp27 voucher` writes it).
  std::function<VoucherOutcome(const std::vector<std::string>& keys, const std::string& path)>
      complete_voucher{};
  // The offsets a printer's calibration may take, which keep the check's texts on the paper, as the
  // check report measures them; nothing, with the reason, when it cannot be measured. The alignment
  // window reads and keeps the calibration itself (printer/calibration_settings.h).
  std::function<std::optional<printer::CalibrationLimits>(std::string& error)> calibration_limits{};
  // Whether the check run prints a check for a payment form of this kind (FPF.TIPO), so that the
  // desk can count the forms a batch needs before it prints; unset: it counts none.
  std::function<bool(std::string_view kind)> pays_by_check{};
  // Why the user may not do what the right covers (UTF-8, naming the missing process code), empty
  // when they may; it reads the permission table, so each action asks again as it runs. None: every
  // right is held.
  std::function<std::string(dk71::Right)> missing_right{};
};

}  // namespace kmp27::desk
