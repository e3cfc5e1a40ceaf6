// The Qt front end as the program installs it for a run or for the treasury desk: the files no
// output may write (the database's and the keys file), where each printer's calibration is kept,
// and the device dialog's first values. Call on the thread that owns the QApplication.
#pragma once

#include "options.h"
#include "qt_front_end/device_dialog.h"

namespace kmp27::app {

void install_qt_windows(const RunOptions& options);

}  // namespace kmp27::app
