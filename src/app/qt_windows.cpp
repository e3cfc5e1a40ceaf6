#include "qt_windows.h"

#include "calibration_limits.h"
#include "frontend/front_end.h"
#include "printer/calibration_settings.h"
#include "protected_run_files.h"
#include "qt_front_end/qt_front_end.h"

namespace kmp27::app {

void install_qt_windows(const RunOptions& options) {
  qt_front_end::set_protected_files(protected_run_files(options));
  qt_front_end::set_calibration_store({printer::stored_calibration, keep_calibration});
  frontend::install(qt_front_end::make_qt_front_end(options.device));
}

}  // namespace kmp27::app
