// One page image of the preview, drawn by the page-image player at the scale it is given.
#pragma once

#include <QSizeF>
#include <QWidget>
#include <memory>
#include <string>

#include "player/page_player.h"
#include "wmf/wmf_reader.h"

namespace kmp27::qt_front_end {

class PageView : public QWidget {
 public:
  explicit PageView(QWidget* parent);

  // Reads the page image; one that cannot be read shows why on a blank page.
  void set_page(const std::string& file);
  // The page's size: the image's own, letter paper when it gives none or cannot be read.
  QSizeF inches() const { return inches_; }
  // Resizes the view to the page at that many pixels per inch.
  void set_scale(double pixels_per_inch);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  wmf::Metafile page_;
  std::string error_;
  bool empty_ = true;
  QSizeF inches_{8.5, 11};
  player::Session session_;
};

}  // namespace kmp27::qt_front_end
