// Where the program keeps each printer's calibration: a suite setting in VSV, CLAVE
// "KMP27:Calibracion:" + the printer's name, VALOR the two offsets "dx dy" in thousandths of an
// inch. A printer without the setting is not calibrated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dk71/database.h"
#include "printer/calibration.h"

namespace kmp27::app {

// The printer's offsets (Windows-1252 name) from the database set with dk71::set_database; nothing,
// with the reason, when the setting cannot be read or does not hold two offsets in range.
std::optional<printer::Calibration> stored_calibration(std::string_view printer, std::string& error);

// The offsets that keep every text of the check inside the printable area, as the check report
// measures them; nothing, with the reason, when it cannot be measured. Needs a QGuiApplication.
std::optional<printer::CalibrationLimits> calibration_limits(std::string& error);

// Keeps the offsets; "" or the reason (UTF-8): offsets past the limits are refused, naming them.
// Needs a QGuiApplication.
std::string store_calibration(std::string_view printer, const printer::Calibration& calibration);

}  // namespace kmp27::app
