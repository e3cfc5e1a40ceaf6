/*
 * Holds one page image and paints it scaled to the widget's size. Loading a page fixes its size in
 * inches but not the widget's, so a caller follows set_page with set_scale.
 */
#include "qt_front_end/page_view.h"

#include <QPainter>
#include <cmath>

namespace kmp27::qt_front_end {

PageView::PageView(QWidget* parent) : QWidget(parent) {
  setObjectName("pageView");
}

void PageView::set_page(const std::string& file) {
  page_ = {};
  error_.clear();
  empty_ = file.empty();
  if (!empty_ && !wmf::read_file(file, page_, error_)) error_ = file + ": " + error_;
  // The size is asked only of a page that was read; an empty name or a failed read falls to letter
  // size.
  const QSizeF size = error_.empty() && !empty_ ? player::page_inches(page_) : QSizeF();
  inches_ = size.isEmpty() ? QSizeF(8.5, 11) : size;
  update();
}

void PageView::set_scale(double pixels_per_inch) {
  setFixedSize(static_cast<int>(std::lround(inches_.width() * pixels_per_inch)),
               static_cast<int>(std::lround(inches_.height() * pixels_per_inch)));
  update();
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (empty_) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // A copy, so a playing failure is shown for this paint only and the next one tries again.
  std::string why = error_;
  if (why.empty()) why = player::play(page_, painter, QRectF(rect()), session_);
  if (!why.empty())
    painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::TextWordWrap, QString::fromStdString(why));
}

}  // namespace kmp27::qt_front_end
