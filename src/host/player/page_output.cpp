#include "player/page_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "player/page_player.h"

namespace kmp27::player {
namespace {

// Positions land on tenths of a point: short numbers in the content streams.
constexpr int kPdfDpi = 720;
constexpr const char* kCreator = sizeof KMP27_VERSION > 1 ? "kmp27 " KMP27_VERSION : "kmp27";

// Qt's writers do not say when a write fails, and a QFile on a descriptor loses the system's
// reason, so they write through this: every write checked, the first failure kept for
// finished(). The writer is let go on as if it succeeded, so that libpng prints nothing of its own.
class CheckedFile : public QIODevice {
 public:
  CheckedFile(int fd, const std::string& name) : fd_(fd), name_(name) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  // The writer's bytes all taken: every buffered one written and none refused.
  std::string finished() {
    flush_buffer();
    return error_ == 0 ? std::string() : "no se puede escribir " + name_ + ": " + std::strerror(error_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (error_ == 0) buffer_.append(data, static_cast<std::size_t>(size));
    if (buffer_.size() >= kBuffer) flush_buffer();
    return size;
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 16;

  void flush_buffer() {
    std::string_view rest = buffer_;
    while (error_ == 0 && !rest.empty()) {
      const ssize_t done = ::write(fd_, rest.data(), rest.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0)
        error_ = errno;
      else
        rest.remove_prefix(static_cast<std::size_t>(done));
    }
    buffer_.clear();
  }

  int fd_;
  std::string name_;
  std::string buffer_;
  int error_ = 0;
};

// What `write` writes into the file `path`, opened empty; the file is removed when anything fails.
template <typename Write>
std::string write_file(const std::string& path, Write write) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "no se puede escribir " + path + ": " + std::strerror(errno);
  std::string error = write(fd);
  if (::close(fd) != 0 && error.empty()) error = "no se puede escribir " + path + ": " + std::strerror(errno);
  if (!error.empty()) ::unlink(path.c_str());
  return error;
}

std::string read_page(const std::string& path, wmf::Metafile& metafile) {
  std::string error;
  if (!wmf::read_file(path, metafile, error)) return error;
  if (page_inches(metafile).isEmpty()) return path + ": la página no tiene tamaño";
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
  // An 11 x 17 inch page on 8.5 x 11 paper gives min(1, 0.773, 0.647) and is drawn about 7.1 x 11
  // inches; the 1.0 keeps a small page from being enlarged.
  const double scale = std::min({1.0, paper.width() / inches.width(), paper.height() / inches.height()});
  // An offset of 50 is 0.05 inch, or 36 pixels at 720 dpi; it is not scaled with the page.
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

std::string play_pages(const text::NumberedNames& pages, QPagedPaintDevice& device,
                       const PageOptions& options) {
  if (pages.empty()) return "no hay ninguna imagen de página que dibujar";
  QPainter painter;
  Session session;
  for (int copy = 0; copy < options.copies; ++copy) {
    for (std::size_t index = 0; index < pages.size(); ++index) {
      const std::string page = pages[index];
      wmf::Metafile metafile;
      if (std::string error = read_page(page, metafile); !error.empty()) return error;
      const QSizeF inches = page_inches(metafile);
      const QPageLayout layout = layout_for(inches, options);
      if (!painter.isActive()) {
        device.setPageLayout(layout);
        if (!painter.begin(&device)) return "no se puede empezar a dibujar en el dispositivo";
      } else {
        device.setPageLayout(layout);
        if (!device.newPage()) return "no se puede empezar una página nueva en el dispositivo";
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

std::string render_pdf(const text::NumberedNames& pages, int fd, const std::string& name,
                       const PageOptions& options) {
  CheckedFile file(fd, name);
  std::string error;
  {
    // The PDF is finished when its writer goes.
    QPdfWriter writer(&file);
    writer.setResolution(kPdfDpi);
    writer.setCreator(QString::fromUtf8(kCreator));
    writer.setTitle(QString::fromStdString(options.title));
    error = play_pages(pages, writer, options);
  }
  return error.empty() ? file.finished() : error;
}

std::string render_pdf(const text::NumberedNames& pages, const std::string& pdf, const PageOptions& options) {
  return write_file(pdf, [&](int fd) { return render_pdf(pages, fd, pdf, options); });
}

std::string render_png(const std::string& page, int fd, const std::string& name, int dpi) {
  wmf::Metafile metafile;
  if (std::string error = read_page(page, metafile); !error.empty()) return error;
  const QSizeF inches = page_inches(metafile);
  const double width = std::max(1.0, std::round(inches.width() * dpi));
  const double height = std::max(1.0, std::round(inches.height() * dpi));
  const auto too_large = [&] {
    // to_chars: the process locale's decimal comma never reaches the message.
    const auto shown = [](double value) {
      char text[32];
      return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    return page + ": una página de " + shown(inches.width()) + " x " + shown(inches.height()) +
           " pulgadas a " + std::to_string(dpi) + " dpi tiene " + shown(width) + " x " + shown(height) +
           " píxeles, más de los que puede tener un PNG (" + std::to_string(kMaxPngPixels) + " píxeles, " +
           std::to_string(kMaxPngSide) + " por lado)";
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
  CheckedFile file(fd, name);
  const bool saved = image.save(&file, "PNG");
  if (std::string error = file.finished(); !error.empty() || saved) return error;
  return "no se puede escribir " + name + ": no se pudo codificar el PNG";
}

std::string render_png(const std::string& page, const std::string& png, int dpi) {
  return write_file(png, [&](int fd) { return render_png(page, fd, png, dpi); });
}

}  // namespace kmp27::player
