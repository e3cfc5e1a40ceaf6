// Where each printer's calibration is kept: a suite setting in VSV, CLAVE "KMP27:Calibracion:" +
// the printer's name, VALOR the two offsets "dx dy" in thousandths of an inch. A printer without
// the setting is not calibrated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "printer/calibration.h"

namespace kmp27::printer {

// The printer's offsets (Windows-1252 name) from the database set with dk71::set_database; nothing,
// with the reason, when the setting cannot be read or does not hold two offsets in range.
std::optional<Calibration> stored_calibration(std::string_view printer, std::string& error);

// Keeps the offsets; "" or the reason (UTF-8): offsets past `limits` are refused, naming them.
std::string store_calibration(std::string_view printer, const Calibration& calibration,
                              const CalibrationLimits& limits);

}  // namespace kmp27::printer
