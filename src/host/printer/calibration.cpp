/*
 * Holds one process-wide calibration source behind a mutex; a lookup copies it under the lock and
 * calls the copy after release, so a slow source holds up no other caller.
 */
#include "printer/calibration.h"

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
    source = installed;
  }
  // Calling an empty std::function would throw.
  if (!source) return Calibration{};
  return source(device, error);
}

}  // namespace kmp27::printer
