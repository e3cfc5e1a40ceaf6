#include "player/page_output.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "player/page_player.h"

namespace kmp27::player {
namespace {

// Positions land on tenths of a point: short numbers in the content streams.
constexpr int kPdfDpi = 720;

std::string check_writable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  std::fclose(file);
  return {};
}

std::string read_page(const std::string& path, wmf::Metafile& metafile) {
  std::string error;
  if (!wmf::read_file(path, metafile, error)) return error;
  if (page_inches(metafile).isEmpty()) return path + ": the page has no size";
  return {};
}

QPageLayout layout_for(QSizeF inches, const PageOptions& options) {
  const bool landscape = options.landscape || inches.width() > inches.height();
  return QPageLayout(QPageSize(QPageSize::Letter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

// The page 1:1 from the paper's corner, or scaled down to fit, moved by the calibration, in
// device pixels.
QRectF target_on(QSizeF inches, const QPageLayout& layout, const QPaintDevice& device,
                 const PageOptions& options) {
  constexpr double kUnitsPerInch = 1000;
  const QSizeF paper = layout.fullRect(QPageLayout::Inch).size();
  const double scale = std::min({1.0, paper.width() / inches.width(), paper.height() / inches.height()});
  return QRectF(options.offset_x / kUnitsPerInch * device.logicalDpiX(),
                options.offset_y / kUnitsPerInch * device.logicalDpiY(),
                inches.width() * scale * device.logicalDpiX(),
                inches.height() * scale * device.logicalDpiY());
}

// The stamp's text as large as the area takes it, centred, in red over a cross from corner to
// corner: no one takes the sheet for a check that can be cashed. Opaque ink, as PostScript has no
// transparency, and a third of the area's height, so most of what the check shows stays legible.
void draw_stamp(QPainter& painter, const QRectF& target, QSizeF inches, const wmf::Rect& area,
                const std::string& text) {
  constexpr double kUnitsPerInch = 1000;
  const double x_scale = target.width() / (inches.width() * kUnitsPerInch);
  const double y_scale = target.height() / (inches.height() * kUnitsPerInch);
  const QRectF box(target.left() + area.left * x_scale, target.top() + area.top * y_scale,
                   (area.right - area.left) * x_scale, (area.bottom - area.top) * y_scale);
  const QString words = QString::fromStdString(text);
  QFont font("Arial");
  font.setBold(true);
  font.setPixelSize(100);
  const QRectF natural = QFontMetricsF(font, painter.device()).boundingRect(words);
  const double scale = std::min(box.width() * 0.9 / std::max(natural.width(), 1.0),
                                box.height() / 3 / std::max(natural.height(), 1.0));
  font.setPixelSize(std::max(1, static_cast<int>(100 * scale)));
  const QColor ink(0xC0, 0x30, 0x30);
  painter.save();
  painter.setPen(QPen(ink, std::max(1.0, box.height() / 150)));
  painter.drawLine(box.topLeft(), box.bottomRight());
  painter.drawLine(box.bottomLeft(), box.topRight());
  painter.setFont(font);
  painter.drawText(box, Qt::AlignCenter, words);
  painter.restore();
}

}  // namespace

std::string play_pages(const std::vector<std::string>& pages, QPagedPaintDevice& device,
                       const PageOptions& options) {
  if (pages.empty()) return "no page image to play";
  QPainter painter;
  Session session;
  for (int copy = 0; copy < options.copies; ++copy) {
    for (std::size_t index = 0; index < pages.size(); ++index) {
      const std::string& page = pages[index];
      wmf::Metafile metafile;
      if (std::string error = read_page(page, metafile); !error.empty()) return error;
      const QSizeF inches = page_inches(metafile);
      const QPageLayout layout = layout_for(inches, options);
      if (!painter.isActive()) {
        device.setPageLayout(layout);
        if (!painter.begin(&device)) return "cannot start drawing on the device";
      } else {
        device.setPageLayout(layout);
        if (!device.newPage()) return "cannot start a new page on the device";
      }
      const QRectF target = target_on(inches, layout, device, options);
      if (std::string error = play(metafile, painter, target, session); !error.empty())
        return page + ": " + error;
      if (options.stamp.text)
        if (const std::string text = options.stamp.text(copy, index); !text.empty())
          draw_stamp(painter, target, inches, options.stamp.area, text);
    }
  }
  return {};
}

std::string render_pdf(const std::vector<std::string>& pages, const std::string& pdf,
                       const PageOptions& options) {
  if (std::string error = check_writable(pdf); !error.empty()) return error;
  std::string error;
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(kPdfDpi);
    writer.setCreator("kmp27");
    error = play_pages(pages, writer, options);
  }
  if (!error.empty()) std::filesystem::remove(pdf);
  return error;
}

std::string render_png(const std::string& page, const std::string& png, int dpi) {
  wmf::Metafile metafile;
  if (std::string error = read_page(page, metafile); !error.empty()) return error;
  const QSizeF inches = page_inches(metafile);
  const double width = std::max(1.0, std::round(inches.width() * dpi));
  const double height = std::max(1.0, std::round(inches.height() * dpi));
  const auto too_large = [&] {
    char text[200];
    std::snprintf(text, sizeof text,
                  ": a page of %g x %g inches at %d dpi is %.0f x %.0f pixels, more than a PNG may have "
                  "(%d pixels, %d a side)",
                  inches.width(), inches.height(), dpi, width, height, kMaxPngPixels, kMaxPngSide);
    return page + text;
  };
  if (width > kMaxPngSide || height > kMaxPngSide || width * height > kMaxPngPixels) return too_large();
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return too_large();
  const int dots_per_meter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dots_per_meter);
  image.setDotsPerMeterY(dots_per_meter);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    Session session;
    if (std::string error = play(metafile, painter, QRectF(image.rect()), session); !error.empty())
      return page + ": " + error;
  }
  if (std::string error = check_writable(png); !error.empty()) return error;
  if (!image.save(QString::fromStdString(png), "PNG")) return "cannot write " + png;
  return {};
}

}  // namespace kmp27::player
