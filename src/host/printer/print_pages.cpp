/*
 * Takes a batch of page images to a PDF file, a CUPS queue or a queue's driver output, and says
 * how it went. print_pages copies the settings once, works out the device and its calibration, and
 * hands over to the PDF branch or the queue branch. Both return an Outcome, where an empty error
 * means delivered. Texts from the queue side are UTF-8 and become Windows-1252 before they enter
 * the Outcome. The journal is written for success and failure alike, and before the user is told
 * of a failure.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/atomic_output.h"
#include "files/temporary_folder.h"
#include "files/text_file.h"
#include "frontend/delivery.h"
#include "journal/journal.h"
#include "player/page_output.h"
#include "printer/calibration.h"
#include "printer/cups_queue.h"
#include "printer/driver_output.h"
#include "printer/paper_options.h"
#include "printer/printer.h"
#include "printer/settings.h"
#include "text/cp1252.h"

namespace kmp27::printer {
namespace {

struct Outcome {
  std::optional<std::string> file{};  // the file the pages went into, if any
  std::string error{};                // empty when delivered
};

// Every copy drawn, so that each sheet carries its own stamp.
player::PageOptions page_options(const Settings& settings, const Calibration& calibration,
                                 const player::Stamp& stamp, const std::string& title) {
  return {.copies = settings.copies,
          .landscape = settings.landscape,
          .offset_x = calibration.dx,
          .offset_y = calibration.dy,
          .stamp = stamp,
          .title = title};
}

Outcome print_on_pdf_device(const Settings& settings, const text::NumberedNames& pages,
                            const player::PageOptions& options) {
  Outcome outcome;
  // The name needed depends on the mode: the print file when printing into a file, else the run's
  // base, where "lote" gives "lote.pdf".
  if (settings.to_file ? settings.file.empty() : settings.base.empty()) {
    outcome.error = "NO HAY NOMBRE DE ARCHIVO PARA EL PDF";
    return outcome;
  }
  outcome.file = settings.to_file ? settings.file : settings.base + ".pdf";
  // The Outcome keeps the name as it was set, for the journal; only the native form is opened.
  const std::string name = files::native_path(*outcome.file);
  outcome.error = files::write_whole(name, [&](files::AtomicOutput& pdf) {
    return player::render_pdf(pages, pdf.fd(), files::shown_output(name), options);
  });
  // A file's name is the settings' (Windows-1252); the standard output's, the program's own text.
  if (files::is_standard_output(name)) outcome.error = text::cp1252_from_utf8(outcome.error);
  return outcome;
}

// The PDF, which holds every copy, to the queue as one job of one copy, or through the queue's
// filters into the print file; the reason is left in `error` when it fails.
void send_pdf(const Settings& settings, const std::string& queue, const std::string& pdf,
              const std::string& title, const files::TemporaryFolder& work, std::string& error) {
  const std::vector<JobOption> pinned = pinned_paper_options(settings.landscape);
  // Without a print file the queue takes the PDF as it is, and neither the PPD nor the filters are
  // needed.
  if (!settings.to_file) {
    cups::print_file(queue, pdf, title, pinned, error);
    return;
  }
  const std::string ppd = work / "queue.ppd";
  // The driver's filters depend on the queue's PPD, so a failed copy ends here with its reason in
  // `error`.
  if (cups::copy_ppd(queue, ppd, error))
    write_driver_output(ppd, pdf, files::native_path(settings.file), title, pinned, work / "filters.log",
                        error);
}

Outcome print_on_queue(const Settings& settings, const std::string& device, const text::NumberedNames& pages,
                       const player::PageOptions& options) {
  Outcome outcome;
  // Set before the checks below, so that a print that fails on them is still journaled with its
  // file.
  if (settings.to_file) outcome.file = settings.file;
  const std::string queue = text::utf8_from_1252(device);
  std::string error;
  if (!cups::has_queue(queue, error)) {
    outcome.error = text::cp1252_from_utf8(error);
    return outcome;
  }
  if (settings.to_file && settings.file.empty()) {
    outcome.error = "NO HAY NOMBRE DE ARCHIVO DE IMPRESION";
    return outcome;
  }
  // The PDF for the queue, its PPD and the filters' notes.
  const files::TemporaryFolder work("kmp27-print");
  if (work.path().empty()) {
    outcome.error = "NO SE PUDO CREAR LA CARPETA TEMPORAL";
    return outcome;
  }
  const std::string pdf = work / "pages.pdf";
  // Sending waits for a complete PDF. Both steps leave their reason in the same `error`, so the
  // one conversion below serves either failure. The folder `work` must live until send_pdf
  // returns, since the PDF lies in it.
  if (error = player::render_pdf(pages, pdf, options); error.empty())
    send_pdf(settings, queue, pdf, options.title, work, error);
  outcome.error = text::cp1252_from_utf8(error);
  return outcome;
}

// The count of pages is of page images, not sheets: 3 images at 2 copies are journaled as pages 3
// and copies 2.
void journal_print(const Settings& settings, const std::string& device, const text::NumberedNames& pages,
                   const Outcome& outcome) {
  journal::Object event;
  event.text("device", device);
  if (outcome.file)
    event.text("file", *outcome.file);
  else
    event.null("file");
  event.number("copies", settings.copies)
      .boolean("landscape", settings.landscape)
      .number("pages", static_cast<std::int64_t>(pages.size()))
      .boolean("ok", outcome.error.empty())
      .text("error", outcome.error);
  journal::write("print", event);
}

}  // namespace

bool print_pages(const text::NumberedNames& page_images, const player::Stamp& stamp,
                 const Document& document) {
  const std::string title = document.title.empty() ? "KMP27" : document.title;
  if (page_images.empty()) return true;
  // This one copy serves the whole print and its journal event, so a setting changed meanwhile
  // cannot mix two states.
  const Settings now = settings();
  const std::string device = device_of(now);
  Outcome outcome;
  std::string error;
  // With no device there is no calibration to look up; the first branch below answers before this
  // placeholder is used.
  const std::optional<Calibration> calibration =
      device.empty() ? Calibration{} : calibration_of(device, error);
  if (device.empty())
    outcome.error = "NO HAY IMPRESORA PREDETERMINADA";
  else if (!calibration)
    outcome.error = "NO SE PUDO LEER SU CALIBRACION: " + text::cp1252_from_utf8(error);
  else if (device == kPdfDevice)
    outcome = print_on_pdf_device(now, page_images, page_options(now, *calibration, stamp, title));
  else
    outcome = print_on_queue(now, device, page_images, page_options(now, *calibration, stamp, title));
  // For a device CAJA1 the text becomes "NO SE PUDO IMPRIMIR EN CAJA1: " and the reason; with no
  // device the name is left out.
  if (!outcome.error.empty())
    outcome.error = "NO SE PUDO IMPRIMIR" + (device.empty() ? "" : " EN " + device) + ": " + outcome.error;
  journal_print(now, device, page_images, outcome);
  if (!outcome.error.empty()) frontend::report_undelivered(outcome.error);
  return outcome.error.empty();
}

// The missing queue is asked about first, as its answer is the more basic one. An empty device and
// the PDF device skip that question and get an empty refusal from letter_refusal.
std::string device_refusal(std::string_view device) {
  if (!device.empty() && device != kPdfDevice && cups::lacks_queue(text::utf8_from_1252(device)))
    return "LA IMPRESORA " + std::string(device) + " NO EXISTE EN EL SERVIDOR DE IMPRESION";
  return letter_refusal(device);
}

std::string letter_refusal(std::string_view device) {
  if (device.empty() || device == kPdfDevice) return {};
  // The reason is the rest of a sentence that starts with the printer's name, so it is joined with
  // a space and no colon.
  const std::string reason = cups::letter_refusal(text::utf8_from_1252(device));
  return reason.empty() ? "" : "LA IMPRESORA " + std::string(device) + " " + text::cp1252_from_utf8(reason);
}

}  // namespace kmp27::printer
