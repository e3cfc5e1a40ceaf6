// Qt's own texts in Spanish: the buttons of message boxes and the file chooser's labels (Ver en,
// Nombre de fichero, Guardar, Cancelar), from Qt's translations (Debian's qt6-translations-l10n).
#pragma once

class QCoreApplication;

namespace kmp27::qt_front_end {

// Installs Qt's Spanish catalogue into the application, which keeps it for its whole life. False
// when the catalogue is not installed: Qt's texts then stay in English and the windows work the same.
bool install_qt_translations(QCoreApplication& application);

}  // namespace kmp27::qt_front_end
