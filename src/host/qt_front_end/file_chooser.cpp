#include "qt_front_end/file_chooser.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace kmp27::qt_front_end {
namespace {

// Icons and type names from what a folder listing tells (folder or file, the name's extension),
// never from a file's content: Qt's own provider sniffs each file's first bytes for its type, and
// a platform theme may read files for their icons.
class IconsByName : public QFileIconProvider {
 public:
  IconsByName() { setOptions(DontUseCustomDirectoryIcons); }

  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }

  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }
};

// Qt's own dialog told to read no file it lists, as `setup` further sets it; the file chosen, or
// empty.
template <typename Setup>
QString chosen_file(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                    Setup&& setup) {
  // Given a file to select, Qt's dialog looks its type up as it is built, before it can be told
  // how: it is built on the folder alone, and the file selected once the icons are these.
  const QFileInfo given(start);
  const bool folder = start.isEmpty() || given.isDir();
  IconsByName icons;
  QFileDialog dialog(parent, title, folder ? start : given.absolutePath(), filter);
  dialog.setIconProvider(&icons);
  // A native dialog may run in this process (the GTK one does) and read every file it lists.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
  setup(dialog);
  if (!folder) dialog.selectFile(given.fileName());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

QString choose_file_to_write(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter, Overwrite overwrite) {
  return chosen_file(parent, title, start, filter, [overwrite](QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == Overwrite::DontAsk);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  });
}

QString choose_file_to_read(QWidget* parent, const QString& title, const QString& start,
                            const QString& filter) {
  return chosen_file(parent, title, start, filter, [](QFileDialog& dialog) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  });
}

}  // namespace kmp27::qt_front_end
