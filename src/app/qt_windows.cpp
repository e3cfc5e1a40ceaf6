#include "qt_windows.h"

#include "acting_user.h"
#include "calibration_limits.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "printer/calibration_settings.h"
#include "protected_run_files.h"
#include "qt_front_end/qt_front_end.h"

namespace kmp27::app {
namespace {

// The device dialog's calibration is a calibration too: it is kept only for a user who holds the
// right, as `kmp27 calibrate` keeps it; the user is the run's, who has the dialog open.
std::string keep_calibration_of_user(std::string_view printer, const printer::Calibration& calibration) {
  const frontend::OutputSettings& wqn = frontend::WQN();
  if (std::string missing = missing_right(wqn.USUARIO, wqn.APLICACION.view(), dk71::Right::Calibrate);
      !missing.empty())
    return missing;
  return keep_calibration(printer, calibration);
}

}  // namespace

void install_qt_windows(const RunOptions& options) {
  qt_front_end::set_protected_files(protected_run_files(options));
  qt_front_end::set_calibration_store({printer::stored_calibration, keep_calibration_of_user});
  frontend::install(qt_front_end::make_qt_front_end(options.device));
}

}  // namespace kmp27::app
