/*
 * Keeps the process's printer settings behind one mutex. The setters edit them through change, and
 * settings returns a whole copy, so a reader does not see half an edit. The device is worked out
 * anew at each question unless one has been selected.
 */
#include "printer/settings.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "printer/cups_queue.h"
#include "printer/printer.h"
#include "text/cp1252.h"

namespace kmp27::printer {
namespace {

std::mutex settings_mutex;
Settings process_settings;

// `apply` runs with the lock held and must not call settings or a setter: the mutex is not
// recursive.
template <typename Change>
void change(Change&& apply) {
  std::lock_guard lock(settings_mutex);
  apply(process_settings);
}

}  // namespace

Settings settings() {
  std::lock_guard lock(settings_mutex);
  return process_settings;
}

std::string device_of(const Settings& settings) {
  if (settings.device) return *settings.device;
  // A PRINTER that is set but empty counts as not set.
  if (const char* printer = std::getenv("PRINTER"); printer != nullptr && *printer != '\0')
    return text::cp1252_from_utf8(printer);
  return text::cp1252_from_utf8(cups::default_queue());
}

std::string default_device() {
  // Fresh settings hold no selected device, so device_of goes straight to the defaults.
  return device_of(Settings{});
}

std::string current_device() {
  return device_of(settings());
}

void select_device(std::string_view name) {
  change([&](Settings& s) { s.device = std::string(name); });
}

void select_default_device() {
  change([](Settings& s) { s.device.reset(); });
}

void set_print_to_file(bool on) {
  change([&](Settings& s) { s.to_file = on; });
}

void set_print_file(std::string_view path) {
  change([&](Settings& s) { s.file = path; });
}

void set_output_base(std::string_view base) {
  change([&](Settings& s) { s.base = base; });
}

void set_copies(int copies) {
  change([&](Settings& s) { s.copies = std::max(copies, 1); });
}

void set_landscape(bool on) {
  change([&](Settings& s) { s.landscape = on; });
}

}  // namespace kmp27::printer
