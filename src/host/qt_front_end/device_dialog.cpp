/*
 * Asks where a run's output goes: destination, device, file base, copies, font, orientation and
 * printer calibration. run_device_dialog shows a DeviceDialog, whose constructor fills the widgets
 * from the starting options; signals then keep the device box, its note, the calibration and the
 * font row in step. On acceptance, done has read_choice check the values and then asks before
 * files are replaced; a refusal at either step keeps the dialog open. The protected files and the
 * calibration store are shared by the process, and the store must be set before a dialog is built
 * for the calibration row to appear.
 */
#include "qt_front_end/device_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "files/output_files.h"
#include "frontend/output_settings.h"
#include "printer/printer.h"
#include "qt_front_end/file_chooser.h"
#include "qt_front_end/font_choice.h"
#include "qt_front_end/replace_question.h"
#include "qt_front_end/window_text.h"
#include "text/text_field.h"

namespace kmp27::qt_front_end {
namespace {

using Settings = frontend::OutputSettings;
// The limits come from the stored fields' own declarations, so the checks in this dialog follow a
// change of their capacity.
constexpr std::size_t kBaseWidth = decltype(Settings::TMPFILE)::capacity;
constexpr std::size_t kPrinterWidth = decltype(Settings::GENPRINT)::capacity;
constexpr std::size_t kFaceWidth = decltype(Settings::TYPEFACE)::capacity;

// The values serve as button ids and as indexes into kDestinations, so the order here and the
// order there must stay the same.
enum Destination { kPrinter, kDisk, kTextFile, kMetaFile };

// `stored` is the text written into the options, `label` the caption with its shortcut key, and
// `name` the button's object name.
struct DestinationButton {
  const char* stored;
  const char* label;
  const char* name;
};
constexpr std::array<DestinationButton, 4> kDestinations{{
    {kPrinterDestination, "&Impresora", "destinationPrinter"},
    {"Disco", "&Disco", "destinationDisk"},
    {"Archivo", "&Archivo", "destinationFile"},
    {"MetaFile", "&MetaFile", "destinationMetaFile"},
}};

// As the check run tells them apart: "Disco" as written, the other two whatever their capitals,
// and anything else is the printer.
Destination destination_of(std::string_view stored) {
  const std::string upper = text::upper_1252(text::trim_right(stored));
  if (text::same_text(stored, "Disco")) return kDisk;
  if (upper == "ARCHIVO") return kTextFile;
  if (upper == "METAFILE") return kMetaFile;
  return kPrinter;
}

// The files that a run to `destination` on `device` would replace from `base`: the printer writes
// a file only on the PDF device.
QStringList replaced_files(int destination, const QString& device, const QString& base) {
  // A blank base names no files, so there is nothing to replace.
  if (base.trimmed().isEmpty()) return {};
  files::OutputKind kind = files::OutputKind::Disk;
  if (destination == kTextFile) kind = files::OutputKind::TextFile;
  if (destination == kMetaFile) kind = files::OutputKind::PageImages;
  if (destination == kPrinter) {
    if (device.toStdString() != printer::kPdfDevice) return {};
    kind = files::OutputKind::Pdf;
  }
  QStringList names;
  for (const std::string& name : files::existing_outputs(base.toStdString(), kind))
    names << QString::fromStdString(name);
  return names;
}

// The remembered base, or a fresh one named for this minute when its files are there: a second
// batch must not land on the first one's files by default.
QString proposed_base(int destination, const QString& device, const QString& remembered) {
  // Covers a blank base too, which is proposed as it stands.
  if (replaced_files(destination, device, remembered).isEmpty()) return remembered;
  const QDateTime now = QDateTime::currentDateTime();
  // Attempts 1 to 99 are tried. If the files of each one exist, the remembered base comes back,
  // and the question in done still stands between it and the files.
  constexpr int kAttempts = 100;
  for (int attempt = 1; attempt < kAttempts; ++attempt)
    if (QString fresh = fresh_base(remembered, now, attempt);
        replaced_files(destination, device, fresh).isEmpty())
      return fresh;
  return remembered;
}

// Created on first use and returned by reference, so set_protected_files and read_choice work on
// the same list.
std::vector<files::ProtectedFile>& protected_files() {
  static std::vector<files::ProtectedFile> files;
  return files;
}

// Until set_calibration_store is called the store has no `read`, and form leaves the calibration
// row out.
CalibrationStore& calibration_store() {
  static CalibrationStore store;
  return store;
}

QString too_long(const QString& what, std::size_t width) {
  return QStringLiteral("%1 no cabe en el campo: caben %2 caracteres.").arg(what).arg(width);
}

// A label whose shortcut key moves to its field.
QLabel* label_for(const QString& text, QWidget* field) {
  // The label takes the field's parent, so the field must have been given its parent before this
  // call.
  auto* label = new QLabel(text, field->parentWidget());
  label->setBuddy(field);
  return label;
}

// The user edits widgets only; choice_ keeps the starting options until read_choice has accepted
// every value, and is meant to be read after the dialog was accepted.
class DeviceDialog : public QDialog {
 public:
  DeviceDialog(const frontend::DeviceOptions& start, const std::vector<std::string>& devices);

  // The choice once accepted.
  const frontend::DeviceOptions& choice() const { return choice_; }

  // Both accept and reject end here, so this is where acceptance can be stopped: returning without
  // QDialog::done leaves the dialog open. Cancelling skips the checks.
  void done(int result) override {
    if (result == QDialog::Accepted) {
      const QString refusal = read_choice();
      error_->setText(refusal);
      if (!refusal.isEmpty()) return;
      // Asked after the values have passed, so the user is not questioned about files for a choice
      // that would be refused anyway. choice_ already holds the new values at this point, but
      // nobody reads it while the dialog is open.
      if (!replacing_allowed(
              this, windowTitle(),
              replaced_files(destination_.checkedId(), printer_->currentText(), base_->text()))) {
        error_->setText(QStringLiteral("Los archivos se conservan: escriba otra base."));
        base_->setFocus();
        base_->selectAll();
        return;
      }
    }
    QDialog::done(result);
  }

 private:
  QWidget* form();
  QWidget* font_row();
  QWidget* calibration_row();
  void show_calibration();
  // Keeps a changed calibration; the refusal, or empty.
  QString keep_calibration();
  void choose_base();
  void choose_font();
  void choose_color();
  void show_font();
  void follow_destination();
  // Shows `name` in the device box, added when the list lacks it.
  void show_printer(const QString& name);
  // What the user should know of the device now chosen before any number is taken: a queue the
  // server does not have, no default queue, one that cannot print letter at 100 %.
  void show_printer_note();
  // The refusal of the device chosen for "Impresora" or "Disco", or empty.
  QString printer_refusal() const;
  // Fills choice_ from the widgets; the refusal, or empty when every value is good.
  QString read_choice();

  frontend::DeviceOptions choice_;
  QButtonGroup destination_;
  QComboBox* printer_ = nullptr;
  QLineEdit* base_ = nullptr;
  QLineEdit* copies_ = nullptr;
  QCheckBox* use_font_ = nullptr;
  QPushButton* font_button_ = nullptr;
  QPushButton* color_button_ = nullptr;
  QLabel* font_summary_ = nullptr;
  QCheckBox* landscape_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* printer_note_ = nullptr;
  // The devices as they were given. show_printer may add others to the box, and show_printer_note
  // tells the two apart by this list.
  std::vector<std::string> devices_;
  // The device chosen for each of the two destinations that print, kept while the other is shown.
  QString disk_choice_;
  QString printer_choice_;
  int shown_for_ = -1;  // the destination whose device the box shows
  QSpinBox* dx_ = nullptr;
  QSpinBox* dy_ = nullptr;
  std::string calibrated_;       // the printer whose calibration the boxes show
  printer::Calibration stored_;  // and what it held
  QFont font_;
  QColor color_;
};

DeviceDialog::DeviceDialog(const frontend::DeviceOptions& start, const std::vector<std::string>& devices)
    : choice_(start), devices_(devices) {
  setObjectName("deviceDialog");
  setWindowTitle("Dispositivo de Salida");
  // These values only fill the font row when the options carry no font; they are not stored unless
  // the user ticks the box.
  const frontend::FontChoice font =
      start.font.value_or(frontend::FontChoice{.face = "Arial", .size = 10, .color = 0, .style = 400});
  font_ = qt_font(font);
  color_ = qt_color(font.color);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form());
  printer_note_ = new QLabel(this);
  printer_note_->setObjectName("printerNote");
  printer_note_->setWordWrap(true);
  layout->addWidget(printer_note_);
  error_ = new QLabel(this);
  error_->setObjectName("errorText");
  error_->setWordWrap(true);
  error_->setStyleSheet("color: #b00000; font-weight: bold");
  layout->addWidget(error_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("Aceptar", QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  buttons->addButton("Cancelar", QDialogButtonBox::RejectRole)->setObjectName("cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The first item added makes the box emit currentTextChanged, which runs the note and, if
  // present, the calibration. Their labels and spin boxes must therefore exist before this loop.
  for (const std::string& device : devices) printer_->addItem(QString::fromStdString(device));
  // The printer prints on the device named for it, else on the default one; Disco on the one named.
  const QString printer = window_text(start.printer);
  const Destination destination = destination_of(start.destination);
  // With no device named, Disco starts on the first of the list, or on an empty name when the list
  // is empty.
  disk_choice_ = printer.isEmpty() ? printer_->itemText(0) : printer;
  printer_choice_ =
      destination == kPrinter && !printer.isEmpty() ? printer : window_text(printer::default_device());
  // Checking the button already runs follow_destination through the signal, so both remembered
  // devices must be set before this line.
  destination_.button(destination)->setChecked(true);
  base_->setText(proposed_base(destination, destination == kPrinter ? printer_choice_ : disk_choice_,
                               window_text(start.output)));
  copies_->setText(QString::number(start.copies));
  use_font_->setChecked(start.font.has_value());
  landscape_->setChecked(start.landscape);
  follow_destination();
  show_font();
  // The boxes exist only when the store can read; otherwise there is nothing to fill.
  if (dx_ != nullptr) show_calibration();
  base_->setFocus();
  base_->selectAll();
}

QWidget* DeviceDialog::form() {
  auto* box = new QWidget(this);
  auto* form = new QFormLayout(box);
  auto* destinations = new QGroupBox("Destino", box);
  auto* row = new QHBoxLayout(destinations);
  for (std::size_t i = 0; i < kDestinations.size(); ++i) {
    auto* button = new QRadioButton(kDestinations[i].label, destinations);
    button->setObjectName(kDestinations[i].name);
    // The id is the index in kDestinations, which read_choice uses to find the stored text.
    destination_.addButton(button, static_cast<int>(i));
    row->addWidget(button);
  }
  // A switch emits this twice, for the button left and for the one entered. The slot ignores the
  // arguments and reads the checked id, so the second call changes nothing.
  connect(&destination_, &QButtonGroup::idToggled, this, [this] { follow_destination(); });
  form->addRow(destinations);

  printer_ = new QComboBox(box);
  printer_->setObjectName("printerDevice");
  form->addRow(label_for("Dis&positivo:", printer_), printer_);
  connect(printer_, &QComboBox::currentTextChanged, this, [this] { show_printer_note(); });
  // Without a reader dx_ and dy_ stay null, and that is what the constructor and keep_calibration
  // test for.
  if (calibration_store().read) {
    form->addRow("Calibraci\u00f3n (mil\u00e9simas de pulgada):", calibration_row());
    connect(printer_, &QComboBox::currentTextChanged, this, [this] { show_calibration(); });
  }

  auto* base_row = new QHBoxLayout;
  base_ = new QLineEdit(box);
  base_->setObjectName("outputBase");
  base_->setMinimumWidth(320);
  base_row->addWidget(base_);
  auto* choose = new QPushButton("Elegi&r...", box);
  choose->setObjectName("chooseOutputBase");
  connect(choose, &QPushButton::clicked, this, [this] { choose_base(); });
  base_row->addWidget(choose);
  form->addRow(label_for("&Base de los archivos:", base_), base_row);

  copies_ = new QLineEdit(box);
  copies_->setObjectName("copies");
  copies_->setMaximumWidth(80);
  form->addRow(label_for("&Copias (1 a 999):", copies_), copies_);

  form->addRow(font_row());
  landscape_ = new QCheckBox("&Horizontal", box);
  landscape_->setObjectName("landscape");
  form->addRow(landscape_);
  return box;
}

QWidget* DeviceDialog::calibration_row() {
  auto* row_box = new QWidget(this);
  auto* row = new QHBoxLayout(row_box);
  row->setContentsMargins(0, 0, 0, 0);
  const auto offset = [&](const char* name, const QString& label) {
    auto* box = new QSpinBox(row_box);
    box->setObjectName(name);
    box->setRange(-printer::kMaxOffset, printer::kMaxOffset);
    row->addWidget(label_for(label, box));
    row->addWidget(box);
    return box;
  };
  dx_ = offset("calibrationDx", "&X (derecha):");
  dy_ = offset("calibrationDy", "&Y (abajo):");
  row->addStretch(1);
  return row_box;
}

// The calibration of the printer now chosen, as stored.
void DeviceDialog::show_calibration() {
  // Emptied first and set again only after a good read. An empty name makes keep_calibration do
  // nothing, so the zeros shown after a failed read do not replace what is stored.
  calibrated_.clear();
  stored_ = {};
  const std::optional<std::string> printer = field_text(printer_->currentText());
  const bool named = printer && !printer->empty();
  std::string reason;
  const std::optional<printer::Calibration> read =
      named ? calibration_store().read(*printer, reason) : std::optional<printer::Calibration>();
  if (named && !read)
    error_->setText(
        QStringLiteral("No se pudo leer la calibraci\u00f3n: %1").arg(QString::fromStdString(reason)));
  if (read) {
    calibrated_ = *printer;
    stored_ = *read;
  }
  // With nothing read, both boxes show 0 and are disabled.
  dx_->setValue(stored_.dx);
  dy_->setValue(stored_.dy);
  dx_->setEnabled(read.has_value());
  dy_->setEnabled(read.has_value());
}

// Only the device shown at acceptance is written: choosing another one reloads the boxes, and
// offsets typed for the previous device are dropped.
QString DeviceDialog::keep_calibration() {
  if (dx_ == nullptr || calibrated_.empty()) return {};
  const printer::Calibration shown{dx_->value(), dy_->value()};
  if (shown == stored_) return {};
  if (const std::string reason = calibration_store().write(calibrated_, shown); !reason.empty())
    return QStringLiteral("No se pudo guardar la calibraci\u00f3n: %1").arg(QString::fromStdString(reason));
  // Remembered as stored, so a second "Aceptar", after the user chose to keep existing files, does
  // not write it again.
  stored_ = shown;
  return {};
}

QWidget* DeviceDialog::font_row() {
  auto* row_box = new QWidget(this);
  auto* row = new QHBoxLayout(row_box);
  row->setContentsMargins(0, 0, 0, 0);
  use_font_ = new QCheckBox("Cambiar la &fuente:", row_box);
  use_font_->setObjectName("useFont");
  connect(use_font_, &QCheckBox::toggled, this, [this] { show_font(); });
  row->addWidget(use_font_);
  font_summary_ = new QLabel(row_box);
  font_summary_->setObjectName("fontSummary");
  row->addWidget(font_summary_, 1);
  font_button_ = new QPushButton("F&uente...", row_box);
  font_button_->setObjectName("chooseFont");
  connect(font_button_, &QPushButton::clicked, this, [this] { choose_font(); });
  row->addWidget(font_button_);
  color_button_ = new QPushButton("Co&lor...", row_box);
  color_button_->setObjectName("chooseColor");
  connect(color_button_, &QPushButton::clicked, this, [this] { choose_color(); });
  row->addWidget(color_button_);
  return row_box;
}

void DeviceDialog::choose_base() {
  // The chooser does not ask about overwriting, because what it returns is a base and not a file
  // to be written; done asks about the real output files. A cancelled chooser returns an empty
  // name and the base stays.
  const QString chosen =
      choose_file_to_write(this, "Base de los archivos de salida", base_->text(), {}, Overwrite::DontAsk);
  if (!chosen.isEmpty()) base_->setText(chosen);
}

void DeviceDialog::choose_font() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font_, this, "Fuente del reporte");
  if (!ok) return;
  font_ = chosen;
  use_font_->setChecked(true);
  // Needed although the box is set just above: the button can be pressed only while the box is
  // ticked, so setChecked changes nothing and emits no signal to refresh the summary.
  show_font();
}

void DeviceDialog::choose_color() {
  const QColor chosen = QColorDialog::getColor(color_, this, "Color de la fuente");
  // A cancelled colour dialog returns an invalid colour.
  if (!chosen.isValid()) return;
  color_ = chosen;
  use_font_->setChecked(true);
  show_font();
}

// An unticked box greys the summary and the buttons but keeps font_ and color_, so ticking it
// again brings the same font back.
void DeviceDialog::show_font() {
  const bool on = use_font_->isChecked();
  font_summary_->setText(font_summary(font_) + QStringLiteral(", color %1").arg(color_.name()));
  font_summary_->setEnabled(on);
  font_button_->setEnabled(on);
  color_button_->setEnabled(on);
}

// The device shown is saved before the box changes. Going from Impresora to Archivo greys the box
// and leaves shown_for_ at kPrinter; going on to Disco then saves the printer's device and shows
// disk_choice_.
void DeviceDialog::follow_destination() {
  const int now = destination_.checkedId();
  const bool prints = now == kDisk || now == kPrinter;
  if (shown_for_ == kDisk) disk_choice_ = printer_->currentText();
  if (shown_for_ == kPrinter) printer_choice_ = printer_->currentText();
  if (prints && now != shown_for_) {
    shown_for_ = now;
    show_printer(now == kDisk ? disk_choice_ : printer_choice_);
  }
  printer_->setEnabled(prints);
  // Called directly because the note depends on the destination as well: if both destinations have
  // the same device, the box emits no change.
  show_printer_note();
}

void DeviceDialog::show_printer(const QString& name) {
  // An empty name is not added. It is normally not found either, and index -1 then leaves the box
  // with no device, which printer_refusal and the note treat as a case of its own.
  if (!name.isEmpty() && printer_->findText(name) < 0) printer_->addItem(name);
  printer_->setCurrentIndex(printer_->findText(name));
}

QString DeviceDialog::printer_refusal() const {
  // With no device the printer takes the default one when it prints, and says so if there is none.
  if (printer_->currentText().isEmpty())
    return destination_.checkedId() == kDisk ? "Elija el dispositivo para Disco." : "";
  const std::optional<std::string> printer = field_text(printer_->currentText());
  if (!printer || printer->size() > kPrinterWidth)
    return too_long("El nombre del dispositivo", kPrinterWidth);
  // A queue missing from the server is not refused here; show_printer_note warns of it and the
  // user may still accept.
  return window_text(printer::letter_refusal(*printer));
}

void DeviceDialog::show_printer_note() {
  const int now = destination_.checkedId();
  QString note;
  if (now == kDisk || now == kPrinter) {
    // One note is shown, in this order: no default printer, then the refusal, then a device not on
    // the list. With no device under Disco, the refusal's request to choose one stays.
    const std::string name = printer_->currentText().toStdString();
    note = printer_refusal();
    if (name.empty() && now == kPrinter)
      note = "No hay impresora predeterminada: elija una, o no se podr\u00e1 imprimir.";
    else if (note.isEmpty() && std::find(devices_.begin(), devices_.end(), name) == devices_.end())
      note =
          QStringLiteral(
              "La impresora %1 no est\u00e1 en el servidor de impresi\u00f3n: no se podr\u00e1 imprimir en "
              "ella.")
              .arg(printer_->currentText());
  }
  printer_note_->setText(note);
}

// Works on a copy and stops at the first refusal, so choice_ changes as a whole or not at all. The
// calibration comes last because it is written outside the dialog: a bad base, copy count or font
// is refused before anything is stored.
QString DeviceDialog::read_choice() {
  frontend::DeviceOptions choice = choice_;
  const int destination = destination_.checkedId();
  choice.destination = kDestinations[destination].stored;

  // The device is chosen for "Disco" and the printer; the other destinations keep the one they had.
  if (destination == kDisk || destination == kPrinter) {
    if (const QString refusal = printer_refusal(); !refusal.isEmpty()) return refusal;
    choice.printer = field_text(printer_->currentText()).value_or("");
  }

  const std::optional<std::string> base = field_text(base_->text());
  if (!base) return "La base de los archivos tiene caracteres que no se pueden guardar.";
  // Blanks at the end neither count towards the width nor are kept.
  if (text::trim_right(*base).size() > kBaseWidth) return too_long("La base de los archivos", kBaseWidth);
  if (destination != kPrinter && text::is_blank(*base))
    return QStringLiteral("Escriba la base de los archivos: el destino %1 escribe en ella.")
        .arg(kDestinations[destination].stored);
  choice.output = std::string(text::trim_right(*base));
  // Compares the names the base would produce with the protected files, whatever the destination,
  // and names both sides of the first clash it is given.
  if (const std::optional<files::Overwrite> overwrite =
          files::output_overwrite(choice.output, protected_files()))
    return QStringLiteral("La base de los archivos no sirve: %1 se escribiría sobre %2.")
        .arg(window_text(overwrite->name), QString::fromStdString(overwrite->file->path));

  bool number = false;
  // The flag is false for empty text, for "12a" and for a number too big for an int, so these are
  // refused like 0 and 1000. The range also makes the conversion to 16 bits below lossless.
  const int copies = copies_->text().trimmed().toInt(&number);
  if (!number || copies < 1 || copies > 999) return "Copias: escriba un número de 1 a 999.";
  choice.copies = static_cast<std::int16_t>(copies);

  // An unticked box means no font, even when the starting options had one.
  choice.font.reset();
  if (use_font_->isChecked()) {
    const std::optional<std::string> face = field_text(font_.family());
    if (!face || face->size() > kFaceWidth) return too_long("El nombre de la fuente", kFaceWidth);
    frontend::FontChoice font = qt_front_end::font_choice(font_, color_);
    // The name just measured against the field's width replaces the one from font_choice, so what
    // is stored is what was checked.
    font.face = *face;
    choice.font = font;
  }
  choice.landscape = landscape_->isChecked();
  if (const QString refusal = keep_calibration(); !refusal.isEmpty()) return refusal;
  choice_ = choice;
  return {};
}

}  // namespace

// Replaces the whole list; earlier entries are not kept. It is read at each acceptance, so it also
// counts for a dialog already open.
void set_protected_files(std::vector<files::ProtectedFile> files) {
  protected_files() = std::move(files);
}

void set_calibration_store(CalibrationStore store) {
  calibration_store() = std::move(store);
}

// `choice` is both the starting point and the result, and is left untouched when the dialog is
// cancelled.
bool run_device_dialog(frontend::DeviceOptions& choice, const std::vector<std::string>& devices) {
  DeviceDialog dialog(choice, devices);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.choice();
  return true;
}

}  // namespace kmp27::qt_front_end
