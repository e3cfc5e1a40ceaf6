// The treasury desk: the window "Cheques" where a clerk chooses the company's payments, prints their
// checks and keeps the check register, without a terminal. The desk reads the database and writes the
// register's files and the printers' calibrations itself, off the window thread; what goes through
// the module goes through the program's actions, the print through the same check run as `kmp27
// run`, so every window of the print is the Qt front end's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/protected_files.h"
#include "frontend/run_outcome.h"
#include "printer/calibration.h"

namespace kmp27::desk {

struct PrintRequest {
  std::vector<std::string> keys{};  // as stored (UTF-8), in the order of the table
  bool reprint = false;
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

// What the program does for the desk: what needs the module's check run, its bindings of the check
// report or its voucher report, which a host service does not include. Each action is called off
// the window thread, one at a time, and may show the front end's windows meanwhile (the window
// thread's event loop runs).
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
};

struct DeskSetup {
  std::string company;   // MBC.COMPANIA, UTF-8
  std::string user;      // the user code as the register records changes, UTF-8
  std::string database;  // as a message may show it
  // The database's files, which no file the desk writes may be.
  std::vector<files::ProtectedFile> untouchable{};
};

// Shows the desk and returns 0 once the user has closed it. Call on the thread that owns the
// QApplication, with the database set for this process.
int run_desk(const DeskSetup& setup, DeskActions actions);

}  // namespace kmp27::desk
