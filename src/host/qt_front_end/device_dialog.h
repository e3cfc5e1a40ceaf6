// The output-device dialog (window title "Dispositivo de Salida"): destination, the device for
// "Impresora" and for "Disco" with its calibration, the output base with a file chooser, copies, an optional
// font through Qt's font and colour dialogs, landscape. Values the output settings could not hold, a file
// destination without a base and copies outside 1 to 999 are refused in the dialog with a text saying why.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/protected_files.h"
#include "frontend/device_options.h"
#include "printer/calibration.h"

namespace kmp27::qt_front_end {

inline constexpr const char* kPrinterDestination = "Impresora";

// Starts from `choice`; `devices` are the printers offered for "Impresora" and "Disco" (the printer
// starts from the one `choice` names for it, else from the default device). A device the list
// lacks, or none for the printer, is told under the box; one that cannot print letter at 100 % is
// refused. On OK, true and `choice` holds what the user chose (the printer destination as
// "Impresora", its device in `printer`); on Cancel, false and `choice` as it was.
// The files no output base may write into (the run's database and keys file); none until set. Set
// before the first dialog.
void set_protected_files(std::vector<files::ProtectedFile> files);

// Where the dialog reads and keeps each printer's calibration, shown and edited beside the device
// that will print: `write` returns "" or the reason it could not keep them. Without a store the dialog
// shows no calibration. Set before the first dialog.
struct CalibrationStore {
  printer::CalibrationSource read;
  std::function<std::string(std::string_view printer, const printer::Calibration& calibration)> write;
};
void set_calibration_store(CalibrationStore store);

bool run_device_dialog(frontend::DeviceOptions& choice, const std::vector<std::string>& devices);

}  // namespace kmp27::qt_front_end
