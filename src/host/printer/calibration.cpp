/*
 * Keeps one process-wide calibration source behind a mutex and works out which offsets hold a box
 * on the printable part of a sheet. calibration_of passes a lookup to the installed source, and
 * limits_keeping_inside gives the bounds that limits_refusal checks a calibration against.
 */
#include "printer/calibration.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace kmp27::printer {
namespace {

std::mutex mutex;
CalibrationSource installed;

}  // namespace

void set_calibration_source(CalibrationSource source) {
  const std::lock_guard lock(mutex);
  installed = std::move(source);
}

std::optional<Calibration> calibration_of(std::string_view device, std::string& error) {
  CalibrationSource source;
  {
    const std::lock_guard lock(mutex);
    // Copied so that the source runs with the mutex released: a slow lookup holds up no other
    // thread, and a source may call set_calibration_source without deadlock.
    source = installed;
  }
  if (!source) return Calibration{};
  return source(device, error);
}

CalibrationLimits limits_keeping_inside(int left, int top, int right, int bottom, int sheet_width,
                                        int sheet_height) {
  // A left edge at 300 gives a least dx of 250 - 300 = -50; one at 200 gives 50, so even a zero dx
  // is refused.
  return {.min_dx = std::max(-kMaxOffset, kPrintableMargin - left),
          .max_dx = std::min(kMaxOffset, sheet_width - kPrintableMargin - right),
          .min_dy = std::max(-kMaxOffset, kPrintableMargin - top),
          .max_dy = std::min(kMaxOffset, sheet_height - kPrintableMargin - bottom)};
}

std::string limits_refusal(const CalibrationLimits& limits, const Calibration& calibration) {
  if (calibration.dx >= limits.min_dx && calibration.dx <= limits.max_dx && calibration.dy >= limits.min_dy &&
      calibration.dy <= limits.max_dy)
    return {};
  const auto range = [](int least, int largest) {
    return "de " + std::to_string(least) + " a " + std::to_string(largest);
  };
  return "la calibración dx " + std::to_string(calibration.dx) + ", dy " + std::to_string(calibration.dy) +
         " llevaría texto del cheque fuera del área imprimible (1/4 de pulgada dentro de cada borde del "
         "papel): dx puede ir " +
         range(limits.min_dx, limits.max_dx) + " y dy " + range(limits.min_dy, limits.max_dy) +
         " (milésimas de pulgada)";
}

}  // namespace kmp27::printer
