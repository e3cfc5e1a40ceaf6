// The devices the printer service prints on: the built-in `PDF` first, then the CUPS server's
// queues ($CUPS_SERVER, else the system's) by name. Names are UTF-8, as CUPS has them.
#pragma once

#include <string>
#include <vector>

namespace kmp27::qt_front_end {

// Only `PDF` when the server has no queue or cannot be reached.
std::vector<std::string> printer_devices();

}  // namespace kmp27::qt_front_end
