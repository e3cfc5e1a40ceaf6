/*
 * Decodes a picture file with Qt and hands its pixels on as tightly packed rows of three bytes per
 * pixel. The path is tried as written before its backslashes are replaced.
 */
#include "report/logo_image.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "text/cp1252.h"

namespace kmp27::report {
namespace {

// The file system names files in UTF-8.
std::string existing_path(std::string_view cp1252) {
  std::string path = text::utf8_from_1252(cp1252);
  std::error_code error;
  if (std::filesystem::exists(path, error)) return path;
  std::ranges::replace(path, '\\', '/');
  return path;
}

}  // namespace

std::optional<wmf::RgbImage> load_logo(std::string_view path) {
  if (path.empty()) return std::nullopt;
  QImage decoded(QString::fromStdString(existing_path(path)));
  if (decoded.isNull()) return std::nullopt;
  QImage rgb(decoded.size(), QImage::Format_RGB888);
  // A new QImage is uninitialised, and wherever the picture is transparent this fill is what
  // shows.
  rgb.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&rgb);
    painter.drawImage(0, 0, decoded);
  }
  wmf::RgbImage image{rgb.width(), rgb.height(), {}};
  const std::size_t row = std::size_t(rgb.width()) * 3;
  image.rgb.resize(row * rgb.height());
  // QImage pads its rows to a multiple of 4 bytes, so they are copied one by one: 5 pixels take 15
  // bytes here and 16 there.
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(image.rgb.data() + row * y, rgb.constScanLine(y), row);
  return image;
}

}  // namespace kmp27::report
