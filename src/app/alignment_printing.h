// The alignment page printed on a printer, as `kmp27 align` and the treasury desk print it: drawn
// from the check report's boxes as the engine measures them, written as a page image in a folder
// of its own, and sent through the printer service, which applies the printer's calibration.
#pragma once

#include <optional>
#include <string>

namespace kmp27::app {

struct AlignmentPrint {
  std::string error{};     // the page could not be made (UTF-8); empty otherwise
  bool delivered = false;  // the printer service took the page; when not, it has told the user
};

// On `printer` (Windows-1252), into the file `output` when given (refused when it would overwrite
// one of the files of the database `db`). Needs a QGuiApplication and an
// installed front end (a print that is not delivered is reported through it).
AlignmentPrint print_alignment_page(const std::string& printer, const std::optional<std::string>& output,
                                    const std::string& db);

}  // namespace kmp27::app
