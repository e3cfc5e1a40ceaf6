/*
 * Lets the user pick a printer, edit its two offsets and print a test page. Choosing a printer
 * reads its stored calibration on the read thread and fills dx and dy; saving and printing go
 * through DeskSession::act and report in the status line. Widgets are read before work is posted
 * and written in the callbacks after it, since Qt allows them only on the window thread. Printing
 * passes the printer and the output but not the offsets in the boxes, so a change has to be saved
 * before it can show on the page.
 */
#include "desk/alignment_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "desk/action_rights.h"
#include "desk/desk_text.h"
#include "desk/widget_parts.h"
#include "printer/calibration.h"
#include "printer/calibration_settings.h"
#include "qt_front_end/printer_devices.h"
#include "qt_front_end/replace_question.h"
#include "text/cp1252.h"

namespace kmp27::desk {
namespace {

QSpinBox* offset_box(QWidget* parent, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // x counts to the right and y downward, so -25 in dx means 0.025 inch to the left. This range is
  // a fixed outer bound; store_calibration also gets the limits measured for the check.
  box->setRange(-printer::kMaxOffset, printer::kMaxOffset);
  box->setSuffix(QStringLiteral(" milésimas"));
  return box;
}

}  // namespace

AlignmentDialog::AlignmentDialog(DeskSession& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("alignmentDialog");
  setWindowTitle(QStringLiteral("Alinear impresora"));
  auto* layout = new QVBoxLayout(this);
  add_wrapped_text(
      *layout, this,
      QStringLiteral(
          "Imprima la página de alineación en papel en blanco puesto sobre un cheque preimpreso. "
          "Mida con sus reglas cuánto se apartan los recuadros de los campos del cheque (en milésimas "
          "de pulgada: x hacia la derecha, y hacia abajo), guarde esa calibración e imprima de nuevo "
          "hasta que coincidan. Cada impresora guarda la suya; las páginas de los cheques se mueven "
          "con ella."));
  auto* form = new QFormLayout;
  printer_ = new QComboBox(this);
  printer_->setObjectName("printer");
  for (const std::string& device : qt_front_end::printer_devices()) printer_->addItem(shown(device));
  dx_ = offset_box(this, "dx");
  dy_ = offset_box(this, "dy");
  output_ = new QLineEdit(QStringLiteral("alineacion.pdf"), this);
  output_->setObjectName("output");
  output_->setToolTip(QStringLiteral("En blanco: en la impresora misma (PDF escribe alineacion.pdf)"));
  form->addRow(QStringLiteral("&Impresora:"), printer_);
  form->addRow(QStringLiteral("Desplazamiento &x:"), dx_);
  form->addRow(QStringLiteral("Desplazamiento &y:"), dy_);
  form->addRow(QStringLiteral("&Archivo de salida:"), output_);
  layout->addLayout(form);
  status_ = add_outcome_line(*layout, this, "status");
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* keep =
      buttons->addButton(QStringLiteral("&Guardar calibración"), QDialogButtonBox::ActionRole);
  keep->setObjectName("keep");
  QPushButton* print = buttons->addButton(QStringLiteral("Im&primir página"), QDialogButtonBox::ActionRole);
  print->setObjectName("print");
  add_closing_buttons(*layout, *this, *buttons);
  connect(keep, &QPushButton::clicked, this, [this] { keep_calibration(); });
  connect(print, &QPushButton::clicked, this, [this] { print_page(); });
  // Connected after the list is filled, because adding the first printer already changes the
  // current text; the call below then does the one first read.
  connect(printer_, &QComboBox::currentTextChanged, this, [this] { read_calibration(); });
  read_calibration();
}

// The list shows Unicode, while the align action takes the printer's name in Windows-1252. It
// reads a widget, so the callers take the name before their job leaves the window thread.
std::string AlignmentDialog::printer() const {
  return text::cp1252_from_utf8(stored(printer_->currentText()));
}

void AlignmentDialog::read_calibration() {
  tell_outcome(*status_, QStringLiteral("Leyendo la calibración…"));
  // The window may be destroyed while the read waits, so the job holds a QPointer, which turns
  // null then, and its own copy of the name.
  session_.reads().post([self = QPointer<QObject>(this), printer = printer()] {
    std::string error;
    const std::optional<printer::Calibration> calibration = printer::stored_calibration(printer, error);
    deliver(self, [self, calibration, error] {
      auto* dialog = static_cast<AlignmentDialog*>(self.data());
      if (!calibration)
        return tell_outcome(*dialog->status_, "No se pudo leer la calibración: " + shown(error), true);
      dialog->dx_->setValue(calibration->dx);
      dialog->dy_->setValue(calibration->dy);
      tell_outcome(*dialog->status_, {});
    });
  });
}

void AlignmentDialog::keep_calibration() {
  // A copy, which the job calls on the action thread. When the program gives no such action the
  // offsets cannot be checked, so nothing is stored.
  const auto limits_of = session_.actions().calibration_limits;
  if (!limits_of) return;
  const printer::Calibration calibration{dx_->value(), dy_->value()};
  session_.act<std::string>(
      this,
      [limits_of, printer = printer(), calibration, &actions = session_.actions()] {
        // The right may have gone since the window opened, so it is asked again as the job runs.
        // Its reason takes the same way back as a storing error; an empty string means stored.
        if (std::string missing = missing_now(actions, dk71::Right::Calibrate); !missing.empty())
          return missing;
        std::string error;
        // Measured at each save; without limits the reason in error is returned and the
        // calibration is not stored.
        const std::optional<printer::CalibrationLimits> limits = limits_of(error);
        return limits ? printer::store_calibration(printer, calibration, *limits) : error;
      },
      [this, calibration](std::string error) {
        tell_outcome(*status_,
                     error.empty() ? QStringLiteral("Calibración guardada: dx %1, dy %2.")
                                         .arg(calibration.dx)
                                         .arg(calibration.dy)
                                   : "No se pudo guardar la calibración: " + shown(error),
                     !error.empty());
      });
}

void AlignmentDialog::print_page() {
  // A field of blanks counts as empty and becomes nullopt, the printer itself; otherwise the
  // trimmed path is used.
  const std::optional<std::string> output =
      output_->text().trimmed().isEmpty() ? std::nullopt : std::optional(stored(output_->text().trimmed()));
  // Asked before the job is posted, so that a refusal leaves the existing file as it is.
  if (output && QFileInfo::exists(shown(*output)) &&
      !qt_front_end::replacing_allowed(this, windowTitle(), {shown(*output)}))
    return tell_outcome(*status_, "No se hizo la página: " + shown(*output) + " se conserva.");
  tell_outcome(*status_, QStringLiteral("Imprimiendo la página de alineación…"));
  session_.act<AlignmentOutcome>(
      this,
      [align = session_.actions().align, printer = printer(), output] { return align(printer, output); },
      [this, output](AlignmentOutcome outcome) {
        // A page can come back without an error and still not be delivered, so both are tested
        // before it is told as printed.
        if (!outcome.error.empty())
          return tell_outcome(*status_, "No se pudo hacer la página: " + shown(outcome.error), true);
        if (!outcome.delivered)
          return tell_outcome(*status_, QStringLiteral("La página no se entregó."), true);
        tell_outcome(*status_, "Página de alineación impresa en " + printer_->currentText() +
                                   (output ? " en " + shown(*output) : QString()) + ".");
      });
}

}  // namespace kmp27::desk
