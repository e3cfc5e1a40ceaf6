// The offsets a printer's calibration may take: those that keep every text of the check inside the
// printable area, as the check report measures them through the module's bindings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "printer/calibration.h"

namespace kmp27::app {

// Nothing, with the reason, when the check report cannot be measured. Needs a QGuiApplication.
std::optional<printer::CalibrationLimits> calibration_limits(std::string& error);

// Keeps the printer's offsets (Windows-1252 name) within those limits
// (printer/calibration_settings.h); "" or the reason (UTF-8). Needs a QGuiApplication.
std::string keep_calibration(std::string_view printer, const printer::Calibration& calibration);

}  // namespace kmp27::app
