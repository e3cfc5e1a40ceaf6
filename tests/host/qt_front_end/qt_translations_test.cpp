// Qt's own texts come in Spanish once the program has started its windows: the buttons of a message
// box and the labels and buttons of Qt's own (non-native) file chooser, as the desk and the run's
// windows show them, in the words of Qt's catalogue ("Ver en", "Nombre de fichero"). Without Qt's
// translations these would read OK, Cancel, Look in, File name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "qt_front_end/qt_application.h"

namespace kmp27::qt_front_end::test {
namespace {

// What a person reads on a button or label: without its mnemonic marks.
std::string shown(const QString& text) {
  return QString(text).remove(QLatin1Char('&')).toStdString();
}

class QtTranslations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string error;
    application_ = start_qt_windows([](const std::string& reason) { FAIL() << reason; }, error).release();
    ASSERT_EQ(error, "");
  }

  static QtApplication* application_;
};
QtApplication* QtTranslations::application_ = nullptr;

TEST_F(QtTranslations, AMessageBoxsButtonsAreInSpanish) {
  const std::pair<QMessageBox::StandardButton, std::string> cases[] = {
      {QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}, {QMessageBox::Yes, "Sí"},
      {QMessageBox::No, "No"},      {QMessageBox::Save, "Guardar"},    {QMessageBox::Close, "Cerrar"}};
  for (const auto& [button, text] : cases) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cheques"), QStringLiteral("¿Seguir?"), button);
    ASSERT_NE(box.button(button), nullptr);
    EXPECT_EQ(shown(box.button(button)->text()), text);
  }
}

TEST_F(QtTranslations, QtsOwnFileChooserIsInSpanish) {
  QFileDialog chooser(nullptr, QStringLiteral("Guardar cheques"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.show();
  QApplication::processEvents();
  const auto* look_in = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  const auto* file_name = chooser.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  const auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_NE(look_in, nullptr);
  ASSERT_NE(file_name, nullptr);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(shown(look_in->text()), "Ver en:");
  EXPECT_EQ(shown(file_name->text()), "Nombre de fichero:");
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Cancel)->text()), "Cancelar");
  ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
  EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Save)->text()), "Guardar");
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
