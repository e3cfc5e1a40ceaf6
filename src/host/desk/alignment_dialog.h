// The window "Alinear impresora": a printer (the CUPS queues and PDF), its calibration (dx, dy in
// thousandths of an inch) shown and kept, and the alignment page printed on it with that
// calibration, on the printer itself or into a file. How to use it: print the page on blank stock
// laid over a pre-printed check, measure how far its crosses miss the check's marks, keep that as
// the calibration and print again. Object names: the window "alignmentDialog", the fields "printer",
// "dx", "dy" and "output", the buttons "keep", "print" and "close".
#pragma once

#include <QDialog>

#include "desk/desk_session.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kmp27::desk {

class AlignmentDialog : public QDialog {
 public:
  AlignmentDialog(DeskSession& session, QWidget* parent);

 private:
  void read_calibration();
  void keep_calibration();
  void print_page();
  std::string printer() const;

  DeskSession& session_;
  QComboBox* printer_;
  QSpinBox* dx_;
  QSpinBox* dy_;
  QLineEdit* output_;
  QLabel* status_;
};

}  // namespace kmp27::desk
