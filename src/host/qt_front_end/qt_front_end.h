// The Qt front end: the output-device dialog, the progress window, message boxes, the stop message
// and the print preview as windows on the screen, answered only by the person in front of them.
//
// Create it on the thread that owns the QApplication (the window thread). The check run may call
// it from any thread: each window operation is then carried out on the window thread while the
// calling thread waits, so the window thread must be running its event loop meanwhile.
#pragma once

#include <memory>

#include "frontend/device_options.h"
#include "frontend/front_end_interface.h"

namespace kmp27::qt_front_end {

// The device dialog's first start: `initial` (the command line's device options). Later dialogs
// start from the output settings the user chose last.
std::unique_ptr<frontend::FrontEnd> make_qt_front_end(frontend::DeviceOptions initial);

}  // namespace kmp27::qt_front_end
