/*
 * Loads the qtbase_es catalogue into a translator owned by the application and installs it; if
 * loading fails, the translator is deleted and nothing changes.
 */
#include "qt_front_end/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kmp27::qt_front_end {

bool install_qt_translations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace kmp27::qt_front_end
