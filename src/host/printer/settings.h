// The process's printer settings as the print takes them, one consistent copy at a time.
#pragma once

#include <optional>
#include <string>

namespace kmp27::printer {

struct Settings {
  std::optional<std::string> device{};  // nothing until a device is selected
  bool to_file = false;
  std::string file{};
  std::string base{};
  int copies = 1;
  bool landscape = false;
};

Settings settings();

// The selected device, else $PRINTER, else the user's own default, else the CUPS server's; empty
// when there is none.
std::string device_of(const Settings& settings);

}  // namespace kmp27::printer
