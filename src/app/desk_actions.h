// What the treasury desk does, as the program does it for the commands: a print as `kmp27 run`
// prepares and calls the check run, the alignment page as `kmp27 align` prints it, the
// positive-pay file as `kmp27 positive-pay` writes it, the register's CSV as `kmp27 register` lists it, each
// printer's calibration where `kmp27 calibrate` keeps it, the complete vouchers as `kmp27 voucher` writes
// them.
#pragma once

#include "desk/desk.h"
#include "options.h"

namespace kmp27::app {

// `run`: the run's options of the desk (database, user, application, company); each print adds its
// keys and whether it reprints.
desk::DeskActions desk_actions(const RunOptions& run);

// A print of those movements through the check run; on the thread that calls it.
desk::PrintOutcome print_from_desk(const RunOptions& run, const desk::PrintRequest& request);

}  // namespace kmp27::app
