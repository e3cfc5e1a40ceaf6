# `cpack -G DEB` in the build tree: kmp27_VERSION_amd64.deb of what `cmake --install` puts under /usr.
# Its dependencies on shared libraries come from dpkg-shlibdeps (package dpkg-dev), which reads
# every installed program and library and finds our private ones through their run paths; the
# faces that stand for the layout's fonts, which no library names, are listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kmp27)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "impresión de cheques y registro de cheques de tesorería")
set(CPACK_PACKAGE_DESCRIPTION
    "El programa kmp27 imprime los cheques y comprobantes de los pagos en formas preimpresas, lleva el
registro de cheques de cada cuenta y escribe el archivo de pago positivo para el banco. Incluye el
escritorio de tesorería «Cheques» (kmp27 desk).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build's debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KMP27 <kmp27@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (dialog buttons, the file chooser) come in Spanish from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wine, fonts-dejavu-extra, fonts-linuxlibertine, fonts-junicode, fonts-liberation2, fontconfig, qt6-translations-l10n")
# A CUPS queue's driver output into a file goes through the queue's filters; the desk's windows need
# the platform plugins of Qt.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, cups-filters, qt6-qpa-plugins")
include(CPack)
