// The alignment page printed on a printer, as `kmp27 align` and the treasury desk print it: drawn
// from the check report's boxes as the engine measures them, written as a page image in a folder
// of its own, and sent through the printer service, which applies the printer's calibration,
// followed by a sample check marked "MUESTRA — SIN VALOR" across it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/protected_files.h"

namespace kmp27::app {

struct AlignmentPrint {
  std::string error{};     // the page could not be made (UTF-8); empty otherwise
  bool delivered = false;  // the printer service took the pages; when not, it has told the user
};

// On `printer` (Windows-1252), into the file `output` when given. A file it would write that leads
// to one of `untouchable` (the database's files) is refused before anything is drawn. Needs a
// QGuiApplication and an installed front end (a print that is not delivered is reported through
// it).
AlignmentPrint print_alignment_page(const std::string& printer, const std::optional<std::string>& output,
                                    const std::vector<files::ProtectedFile>& untouchable);

}  // namespace kmp27::app
