/*
 * Builds a modal dialog on the stack and runs it until the user opens or cancels. The text is
 * returned trimmed, whether it is a file, a URL or a service; nothing here tries to open it.
 */
#include "desk/database_question.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_front_end/file_chooser.h"

namespace kmp27::desk {

std::optional<std::string> ask_for_database(const std::string& reason) {
  QDialog dialog;
  dialog.setWindowTitle("Base de datos");
  auto* layout = new QVBoxLayout(&dialog);
  // Made without a parent: the layouts hand these widgets to the dialog, which deletes them.
  auto* why = new QLabel(QString::fromStdString(reason));
  why->setWordWrap(true);
  layout->addWidget(why);
  auto* hint = new QLabel(
      "Elija el archivo SQLite de la tesorería, o escriba la URL de su servidor PostgreSQL "
      "(postgresql://…) o su servicio (service=NOMBRE).");
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel("&Base de datos:");
  auto* database = new QLineEdit;
  database->setMinimumWidth(360);
  label->setBuddy(database);
  auto* browse = new QPushButton("&Examinar…");
  // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter could then press
  // this one instead of Abrir.
  browse->setAutoDefault(false);
  row->addWidget(label);
  row->addWidget(database, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("&Abrir");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancelar");
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // Blanks alone do not close the dialog, so an accepted answer is not empty.
    if (!database->text().trimmed().isEmpty()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    // Starts from what the field holds, or from the home folder when it is empty; an empty choice
    // leaves the field as it was.
    const QString file =
        qt_front_end::choose_file_to_read(&dialog, "Archivo SQLite de la tesorería",
                                          database->text().isEmpty() ? QDir::homePath() : database->text(),
                                          "SQLite (*.sqlite *.db);;Todos los archivos (*)");
    if (!file.isEmpty()) database->setText(file);
  });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return database->text().trimmed().toStdString();
}

}  // namespace kmp27::desk
