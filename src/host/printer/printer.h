// The printer service: one printer for the process, as the suite has. The settings are kept until
// changed, for every report opened after them; each check run starts again from the default device.
// Devices are the CUPS destinations plus the built-in device `PDF`, which writes a PDF on letter
// paper and takes precedence over a CUPS queue of the same name. Names are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/stamp.h"
#include "text/numbered_names.h"

namespace kmp27::printer {

inline constexpr std::string_view kPdfDevice = "PDF";

// The selected device; before any selection the default device (below); empty when there is
// none.
std::string current_device();
void select_device(std::string_view name);
// The device a run prints on when none is named: $PRINTER, else the user's own default (lpoptions),
// else the CUPS server's; empty when there is none.
std::string default_device();
// Forgets the selected device: the current one is again the default device.
void select_default_device();

void set_print_to_file(bool on);
// Where the pages go when printing into a file: the PDF device writes a PDF there, a CUPS queue its
// driver's output. Paths may use '\' as separator.
void set_print_file(std::string_view path);
// The base of the run's output files: the PDF device, not printing into a file, writes base + ".pdf".
void set_output_base(std::string_view base);
// Fewer than one copy prints one.
void set_copies(int copies);
void set_landscape(bool on);

// What a print is called: the CUPS job's title, the PDF's title and the driver output's (UTF-8).
// Empty: "KMP27".
struct Document {
  std::string title{};
};

// Sends the page images, copies collated, to the current device with the settings above, each sheet
// with the stamp's text for it drawn over its page image (every copy is drawn: a queue gets them
// all in one document, not a count of copies that would repeat the first's sheets). A print
// that cannot be delivered is reported to the user (frontend::report_undelivered); either way a
// journal "print" event says what happened, naming the device really used. Every sheet is pinned to
// letter at 100 %, one-sided (printer/paper_options.h). Returns whether the pages were delivered. No pages:
// nothing is sent, nothing journaled, and the call succeeds. Needs a QGuiApplication (the pages
// are drawn with the project's fonts).
bool print_pages(const text::NumberedNames& page_images, const player::Stamp& stamp = {},
                 const Document& document = {});

// "" when the device can print the checks as they are drawn: the PDF device, a queue that prints
// letter at 100 % or one the server does not describe (its print tells why it fails); else the one
// line that says why not (Windows-1252). The device dialog asks it of the device chosen.
std::string letter_refusal(std::string_view device);
// The same, and a queue that the server, reached, says it does not have: "LA IMPRESORA NAME NO
// EXISTE EN EL SERVIDOR DE IMPRESION". A server that cannot be reached is the print's to tell.
// Asked before a run takes its first number.
std::string device_refusal(std::string_view device);

}  // namespace kmp27::printer
