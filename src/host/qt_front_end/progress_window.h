// The progress window of the check run: 142 x 59 dialog units of the default dialog font, centred
// on the screen, a bar between two centred texts and a Cancel button. It takes no input: no event
// of it is acted on, and it changes on screen only when a text is set or it is redrawn.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;

namespace kmp27::qt_front_end {

class ProgressWindow : public QDialog {
 public:
  // The bar shows *thermometer (0 to 100) at every redraw. Prepared, not shown.
  explicit ProgressWindow(const std::uint8_t* thermometer);

  void open_window();
  void set_caption(const QString& caption);
  // Control 2: the user string; control 3: the percentage text.
  void set_text(int control, const QString& text);
  void redraw();

 private:
  // Paints what changed now and hands it to the window system, acting on no input.
  void show_now(QWidget& widget);

  const std::uint8_t* thermometer_;
  QProgressBar* bar_;
  QLabel* user_string_;
  QLabel* percent_text_;
};

}  // namespace kmp27::qt_front_end
