// Draws a Windows metafile page image onto any QPainter: the preview's widget, a printer, a PDF, a
// PNG and the tests all go through play(). It draws what the report engine writes and what other
// programs (LibreOffice) write: texts with their alignment and advances, lines, polygons,
// rectangles, bitmaps, with the objects, colours, window and saved states the records set up.
// Records it does not draw (palettes, raster operations other than plain copies, escapes,
// viewport records: the target owns the viewport) are passed over, and so is a bitmap of a form
// the reader cannot turn into pixels.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <string>

#include "wmf/wmf_reader.h"

namespace kmp27::player {

struct SessionCaches;

// What one rendering reuses from page to page: each face's glyph table, built once, and each
// bitmap's image, kept while the same bytes come back, so a PDF holds a logo that every page
// repeats only once. One session serves one painter at a time.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SessionCaches& caches() { return *caches_; }

 private:
  std::unique_ptr<SessionCaches> caches_;
};

// The page's size: the placeable header's box at its units per inch; without that header, the
// first window extent at 1000 units per inch. Empty when the file gives neither.
QSizeF page_inches(const wmf::Metafile& metafile);

// Draws the page so that its window (from the placeable box, then as SETWINDOWORG/EXT records
// change it) fills `target`, in the painter's current coordinates. The painter's state is the
// same afterwards. Returns "" or the reason nothing was drawn. Needs a QGuiApplication.
std::string play(const wmf::Metafile& metafile, QPainter& painter, const QRectF& target, Session& session);

}  // namespace kmp27::player
