// The treasury desk: the window "Cheques" where a clerk chooses the company's payments, prints their
// checks and keeps the check register, without a terminal. The desk reads the database itself, off
// the window thread; what it does to the paper goes through the program's actions, the print through
// the same check run as `kmp27 run`, so every window of the print is the Qt front end's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_register/check_register.h"
#include "frontend/run_summary.h"
#include "qt_front_end/device_dialog.h"

namespace kmp27::desk {

struct PrintRequest {
  std::vector<std::string> keys{};  // as stored (UTF-8), in the order of the table
  bool reprint = false;
};

struct PrintOutcome {
  std::string refusal{};     // UTF-8: why the run was refused or could not start; empty when it ran
  bool cancelled = false;    // the user cancelled the output-device dialog
  bool undelivered = false;  // the print could not be delivered or recorded; the run has told the user
  std::string undelivered_reason{};  // UTF-8: the first thing that went wrong with it
  std::optional<frontend::RunSummary> summary{};
};

struct AlignmentOutcome {
  std::string error{};  // UTF-8: the page could not be made
  bool delivered = false;
};

struct VoucherOutcome {
  std::string refusal{};  // UTF-8: why the PDF was not written
  std::size_t vouchers = 0;
  std::size_t pages = 0;
};

struct ExportOutcome {
  std::string refusal{};  // UTF-8: the file could not be read or written
  std::size_t listed = 0;
  std::size_t taken = 0;  // taken checks left out of the file
};

// What the program does for the desk. Each action is called off the window thread, one at a time,
// and may show the front end's windows meanwhile (the window thread's event loop runs).
struct DeskActions {
  std::function<PrintOutcome(const PrintRequest&)> print{};
  // The alignment page on `printer` (Windows-1252), into the file `output` when given.
  std::function<AlignmentOutcome(const std::string& printer, const std::optional<std::string>& output)>
      align{};
  // The positive-pay file of the account's checks dated `from` to `to` (YYYY-MM-DD) into `path`.
  std::function<ExportOutcome(const dk71::BankAccount& account, const std::string& from,
                              const std::string& to, const std::string& path)>
      positive_pay{};
  // The account's register as `kmp27 register --format csv` lists it (with `gaps_only`, as with
  // --gaps), into the file `path`; `listed` counts its lines.
  std::function<ExportOutcome(const dk71::BankAccount& account, bool gaps_only, const std::string& path)>
      register_csv{};
  // The complete vouchers of the movements (keys as stored, UTF-8), every accounting line with the
  // totals, into the PDF `path` (as `kmp27 voucher` writes it).
  std::function<VoucherOutcome(const std::vector<std::string>& keys, const std::string& path)>
      complete_voucher{};
  // Each printer's calibration, read and kept (the alignment window shows and edits it).
  qt_front_end::CalibrationStore calibration{};
};

struct DeskSetup {
  std::string company;   // MBC.COMPANIA, UTF-8
  std::string user;      // the user code as the register records changes, UTF-8
  std::string database;  // as a message may show it
};

// Shows the desk and returns 0 once the user has closed it. Call on the thread that owns the
// QApplication, with the database set for this process.
int run_desk(const DeskSetup& setup, DeskActions actions);

}  // namespace kmp27::desk
