// The progress window of the check run: 142 x 59 dialog units of the default dialog font, centred
// on the screen, a bar between two centred texts and a Cancel button. It takes no input: no event
// of it is acted on, and while the check run works it changes on screen only when redrawn.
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

  // Shows the window and paints it once it is mapped.
  void open_window();
  // The texts change on screen at the next redraw.
  void set_caption(const QString& caption);
  // Control 2: the user string; control 3: the percentage text.
  void set_text(int control, const QString& text);
  // Paints the current texts and the bar at *thermometer now, reading no input.
  void redraw();

 protected:
  // Escape and the window's close button do nothing either.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const std::uint8_t* thermometer_;
  QProgressBar* bar_;
  QLabel* user_string_;
  QLabel* percent_text_;
};

}  // namespace kmp27::qt_front_end
