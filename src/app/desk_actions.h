// What the treasury desk does through the module, as the program does it for the commands: a print
// as `kmp27 run` prepares and calls the check run, the alignment page as `kmp27 align` prints it,
// the limits of a calibration as `kmp27 calibrate` checks them, the complete vouchers as `kmp27
// voucher` writes them.
#pragma once

#include <string>

#include "desk/desk.h"
#include "options.h"

namespace kmp27::app {

// Who works on which database and company (Windows-1252), as the desk shows them, and the
// database's files, which no file the desk writes may be.
desk::DeskSetup desk_setup(const RunOptions& run, const std::string& company);

// `run`: the run's options of the desk (database, user, application, company); each print adds its
// keys and whether it reprints.
desk::DeskActions desk_actions(const RunOptions& run);

// A print of those movements through the check run; on the thread that calls it.
desk::PrintOutcome print_from_desk(const RunOptions& run, const desk::PrintRequest& request);

}  // namespace kmp27::app
