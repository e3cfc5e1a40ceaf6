// Many printers feed pre-printed check stock a little off. A printer's calibration moves every page
// it prints, or writes into a PDF, by its offsets; the page images stay as the report engine wrote
// them. The program hands the printer service the source it reads them from: a process without one
// prints uncalibrated.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kmp27::printer {

// Thousandths of an inch, either sign: x to the right, y down on the sheet.
struct Calibration {
  int dx = 0;
  int dy = 0;
  friend bool operator==(const Calibration&, const Calibration&) = default;
};

// The offsets the largest a calibration may take: a sheet fed two inches off is no calibration.
inline constexpr int kMaxOffset = 2000;

// The printable area: the sheet less a quarter of an inch on every side, which printers reach.
inline constexpr int kPrintableMargin = 250;

// The offsets a calibration may take, each from its least to its largest.
struct CalibrationLimits {
  int min_dx = -kMaxOffset;
  int max_dx = kMaxOffset;
  int min_dy = -kMaxOffset;
  int max_dy = kMaxOffset;
};

// The offsets within kMaxOffset that keep the box from (left, top) to (right, bottom) inside the
// printable area of a sheet of that width and height (thousandths of an inch).
CalibrationLimits limits_keeping_inside(int left, int top, int right, int bottom, int sheet_width,
                                        int sheet_height);
// "" when the calibration is within the limits, else the reason (UTF-8), naming the largest
// offset allowed in each direction.
std::string limits_refusal(const CalibrationLimits& limits, const Calibration& calibration);

// A device's offsets (Windows-1252 name), none stored giving 0 and 0; nothing, with the reason in
// `error`, when they cannot be read.
using CalibrationSource =
    std::function<std::optional<Calibration>(std::string_view device, std::string& error)>;

// Without a source every device prints uncalibrated.
void set_calibration_source(CalibrationSource source);
// The device's offsets through the source.
std::optional<Calibration> calibration_of(std::string_view device, std::string& error);

}  // namespace kmp27::printer
