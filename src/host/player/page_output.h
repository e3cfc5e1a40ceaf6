// Page images into files and onto paged devices: PNG files, one PDF, a printer. What `kmp27
// render` and the printer service use.
#pragma once

#include <QPagedPaintDevice>
#include <string>
#include <vector>

#include "player/stamp.h"
#include "text/numbered_names.h"

namespace kmp27::player {

struct PageOptions {
  int copies = 1;          // the whole list again for each copy, collated
  bool landscape = false;  // every page on landscape paper, not only landscape page images
  // The printer's calibration, in thousandths of an inch (x to the right, y down on the sheet as it
  // lies): every page is moved by it. Page images are never changed for it.
  int offset_x = 0;
  int offset_y = 0;
  Stamp stamp{};
  std::string title{};  // the PDF's title (UTF-8); its creator is always the program and its version
};

// Plays the page images onto letter paper, one sheet each, each file read when its turn comes: a
// landscape image (wider than high) lies on landscape paper, an image lies 1:1 from the top-left
// corner, moved by the calibration's offsets, and is scaled down, keeping its proportions, only
// when larger than the paper; the stamp, if any, over it. The painter begins and ends here. Fails with the
// first file that cannot be read ("PATH: record at offset ...") after the sheets before it.
std::string play_pages(const text::NumberedNames& pages, QPagedPaintDevice& device,
                       const PageOptions& options = {});

// The same into a PDF at 720 dots per inch, written to the open file `fd` (which stays open),
// every write checked and the last flushed; an error names the file `name`. Whether the file is
// delivered is its owner's to decide (files::AtomicOutput).
std::string render_pdf(const text::NumberedNames& pages, int fd, const std::string& name,
                       const PageOptions& options = {});
// The same into the file `pdf`, replaced in place: on failure no PDF is left behind.
std::string render_pdf(const text::NumberedNames& pages, const std::string& pdf,
                       const PageOptions& options = {});

// The largest PNG drawn: a letter page at 600 dpi fits, and 160 MB of pixels at most are held.
constexpr int kMaxPngPixels = 40'000'000;
constexpr int kMaxPngSide = 32'000;

// One page image as a PNG of its own size at `dpi`, on white, written to the open file `fd` as
// render_pdf writes; a page whose PNG would be larger than kMaxPngPixels or kMaxPngSide is refused
// before anything is drawn.
std::string render_png(const std::string& page, int fd, const std::string& name, int dpi);
// The same into the file `png`, replaced in place: on failure no PNG is left behind.
std::string render_png(const std::string& page, const std::string& png, int dpi);

}  // namespace kmp27::player
