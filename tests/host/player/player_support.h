// What the player tests share: a GUI application on the offscreen platform with the project's
// fonts, pages played into images at 100 dpi (so one pixel is ten page units), ink counts, and
// the outside programs some tests read results with.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "fonts/font_setup.h"
#include "player/page_player.h"
#include "support/offscreen_qt.h"
#include "support/tools.h"
#include "wmf/wmf_reader.h"
#include "wmf/wmf_writer.h"

namespace kmp27::player::test {

constexpr double kDpi = 100;  // pixels = units / 10

// The page played on white at `dpi`; an error from the reader or the player fails the test.
inline QImage play_bytes(const std::vector<std::uint8_t>& bytes, double dpi = kDpi) {
  wmf::Metafile metafile;
  std::string error;
  EXPECT_TRUE(wmf::read(bytes, metafile, error)) << error;
  const QSizeF inches = page_inches(metafile);
  QImage image(int(inches.width() * dpi + 0.5), int(inches.height() * dpi + 0.5), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Session session;
  EXPECT_EQ(play(metafile, painter, QRectF(image.rect()), session), "");
  return image;
}

inline QImage play_page(const wmf::Page& page, double dpi = kDpi) {
  return play_bytes(wmf::page_bytes(page), dpi);
}

// Pixels darker than mid-grey in the rectangle of page units (left, top, right, bottom) at 100 dpi.
inline int dark_pixels(const QImage& image, const wmf::Rect& units) {
  int dark = 0;
  for (int y = std::max(0, units.top / 10); y < std::min(image.height(), units.bottom / 10); ++y)
    for (int x = std::max(0, units.left / 10); x < std::min(image.width(), units.right / 10); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

inline int pixels_not(const QImage& image, const wmf::Rect& units, QRgb color) {
  int other = 0;
  for (int y = std::max(0, units.top / 10); y < std::min(image.height(), units.bottom / 10); ++y)
    for (int x = std::max(0, units.left / 10); x < std::min(image.width(), units.right / 10); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) ++other;
  return other;
}

// The smallest rectangle of page units holding every dark pixel; all zero when there is none.
inline wmf::Rect ink_box(const QImage& image) {
  wmf::Rect box{image.width(), image.height(), -1, -1};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  if (box.right < 0) return {};
  return wmf::Rect{box.left * 10, box.top * 10, box.right * 10, box.bottom * 10};
}

using testing::run_tool;

// A word pdftotext -bbox found: its text (UTF-8), page number from 1, box in points from the
// page's top-left corner.
struct PdfWord {
  std::string text;
  int page = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

inline std::vector<PdfWord> pdf_words(const std::string& pdf) {
  std::string xhtml;
  if (run_tool({"pdftotext", "-bbox", pdf, "-"}, &xhtml) != 0) return {};
  const auto number = [](const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  std::vector<PdfWord> words;
  int page = 0;
  for (std::size_t at = 0; (at = xhtml.find('<', at)) != std::string::npos; ++at) {
    if (xhtml.compare(at, 6, "<page ") == 0) ++page;
    if (xhtml.compare(at, 6, "<word ") != 0) continue;
    const std::size_t end = xhtml.find('>', at);
    const std::string tag = xhtml.substr(at, end - at);
    const std::size_t stop = xhtml.find("</word>", end);
    words.push_back(PdfWord{xhtml.substr(end + 1, stop - end - 1), page, number(tag, "xMin"),
                            number(tag, "yMin"), number(tag, "xMax"), number(tag, "yMax")});
  }
  return words;
}

}  // namespace kmp27::player::test
