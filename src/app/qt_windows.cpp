#include "qt_windows.h"

#include <string_view>

#include "calibration_settings.h"
#include "frontend/front_end.h"
#include "protected_run_files.h"
#include "qt_front_end/qt_front_end.h"

namespace kmp27::app {

void install_qt_windows(const RunOptions& options) {
  qt_front_end::set_protected_files(protected_run_files(options));
  qt_front_end::set_calibration_store(settings_calibration_store());
  frontend::install(qt_front_end::make_qt_front_end(options.device));
}

qt_front_end::CalibrationStore settings_calibration_store() {
  return {stored_calibration, store_calibration};
}

}  // namespace kmp27::app
