// The one file chooser of the program's windows. It never opens a file it lists: the folder it
// shows may hold the open SQLite database, and any descriptor of that file or of its "-wal" and
// "-shm" that this process closes drops all of the process's locks on it (POSIX record locks are
// per process). Another program would then take the database for unused and delete the WAL the
// open connection still writes into.
#pragma once

#include <QString>

class QWidget;

namespace kmp27::qt_front_end {

enum class Overwrite { Ask, DontAsk };

// The name of a file to write, chosen by the user starting at `start` (a folder, or a file to
// select in its folder); empty when the user cancels. `filter` as for QFileDialog ("CSV (*.csv)").
QString choose_file_to_write(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter = {}, Overwrite overwrite = Overwrite::Ask);
// The name of an existing file to read, chosen the same way; empty when the user cancels.
QString choose_file_to_read(QWidget* parent, const QString& title, const QString& start,
                            const QString& filter = {});

}  // namespace kmp27::qt_front_end
