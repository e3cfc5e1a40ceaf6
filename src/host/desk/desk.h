// The treasury desk: the window "Cheques" where a clerk chooses the company's payments, prints their
// checks and keeps the check register, without a terminal. The desk reads the database and writes the
// register's files and the printers' calibrations itself, off the window thread; what goes through
// the module goes through the program's actions, the print through the same check run as `kmp27
// run`, so every window of the print is the Qt front end's.
#pragma once

#include "desk/desk_actions.h"
#include "desk/desk_setup.h"

namespace kmp27::desk {

// Shows the desk and returns 0 once the user has closed it. Call on the thread that owns the
// QApplication, with the database set for this process.
int run_desk(const DeskSetup& setup, DeskActions actions);

}  // namespace kmp27::desk
