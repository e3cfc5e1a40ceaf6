// The windows' file chooser in a folder whose files this process holds POSIX record locks on, as
// SQLite holds them on an open database, its "-wal" and "-shm": the chooser lists the folder with
// the files' types and icons, and every lock is still held after it closes. Opening and closing any
// of those files in the process would drop them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <fstream>
#include <string>
#include <vector>

#include "qt_front_end/file_chooser.h"
#include "support/posix_locks.h"
#include "support/temp_folder.h"
#include "window_user.h"

namespace kmp27::qt_front_end::test {
namespace {

using kmp27::testing::lock_holder_seen_by_a_child;

// Each file with what Qt's type detection would read, to tell its type: none of these names tells
// it alone.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"datos.sqlite", std::string("SQLite format 3\0", 16) + std::string(84, '\0')},
    {"datos.sqlite-wal", std::string("\x37\x7f\x06\x82", 4) + std::string(28, '\0')},
    {"datos.sqlite-shm", std::string(128, '\0')},
    {"notas", "texto sin extensión\n"},
};

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_offscreen_widgets(), "");
    for (const auto& [name, content] : kFiles) std::ofstream(folder / name, std::ios::binary) << content;
  }

  void TearDown() override { release(); }

  // A read lock on the first byte of each file, each on a descriptor of its own, as SQLite locks.
  void lock_all() {
    release();
    for (const auto& [name, content] : kFiles) {
      const int fd = ::open((folder / name).c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0) << name;
      struct flock lock {};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 1;
      ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0) << name;
      held_.push_back(fd);
    }
  }

  void release() {
    for (const int fd : held_) ::close(fd);
    held_.clear();
  }

  testing::TempFolder folder;
  std::vector<int> held_;
};

// Waits until the chooser has listed the folder with every file's type, which its model reads on
// a thread of its own, and has drawn the rows with their icons.
void wait_listed(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex folder = model->index(dialog.directory().absolutePath());
  QTRY_COMPARE(model->rowCount(folder), static_cast<int>(kFiles.size()));
  const auto typed = [&] {
    for (int row = 0; row < model->rowCount(folder); ++row)
      if (model->type(model->index(row, 0, folder)).isEmpty()) return false;
    return true;
  };
  QTRY_VERIFY(typed());
  for (int row = 0; row < model->rowCount(folder); ++row) model->fileIcon(model->index(row, 0, folder));
  QTest::qWait(300);
}

// Started at a new name in the folder, and at the database itself (a base or file name already
// given may name it).
TEST_F(FileChooserTest, ListingTheFolderLeavesEveryLockOfTheProcessHeld) {
  for (const char* start : {"salida", "datos.sqlite", "datos.sqlite-wal"}) {
    lock_all();
    for (const auto& [name, content] : kFiles)
      ASSERT_EQ(lock_holder_seen_by_a_child(folder / name), ::getpid()) << name;
    WindowUser user({{"QFileDialog", [&](QWidget& window) {
                        auto& dialog = static_cast<QFileDialog&>(window);
                        wait_listed(dialog);
                        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(folder.path()));
                        EXPECT_EQ(child<QLineEdit>(dialog, "fileNameEdit").text(), start);
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                      }}});
    EXPECT_EQ(choose_file_to_write(nullptr, "Archivo", QString::fromStdString(folder / start)), QString());
    EXPECT_EQ(user.shown(), std::vector<std::string>{"QFileDialog"});
    for (const auto& [name, content] : kFiles)
      EXPECT_EQ(lock_holder_seen_by_a_child(folder / name), ::getpid())
          << "started at " << start << ": the chooser dropped the lock on " << name;
  }
}

TEST_F(FileChooserTest, TheNameChosenInTheFolderIsReturned) {
  WindowUser user({{"QFileDialog", [](QWidget& window) {
                      auto& dialog = static_cast<QFileDialog&>(window);
                      wait_listed(dialog);
                      type_into(dialog, "fileNameEdit", "pagos.csv");
                      QTest::keyClick(&child(dialog, "fileNameEdit"), Qt::Key_Return);
                    }}});
  EXPECT_EQ(choose_file_to_write(nullptr, "Archivo", QString::fromStdString(folder / "salida")),
            QString::fromStdString(folder / "pagos.csv"));
}

}  // namespace
}  // namespace kmp27::qt_front_end::test
