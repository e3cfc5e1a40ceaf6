// The question before a window's output replaces files that are there, and the fresh name a
// window proposes instead of a remembered one whose files are there.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace kmp27::qt_front_end {

// True when none of `existing` is there or the user lets them be replaced; the question
// (object name "replaceQuestion") starts on "No".
bool replacing_allowed(QWidget* parent, const QString& title, const QStringList& existing);

// A base in `remembered`'s folder named for `now`, with its extension: "cheques-2027-01-03-0930",
// "/tmp/cheques-2027-01-03-0930.pdf"; `attempt` above 1 adds "-2", "-3"… for a minute already used.
QString fresh_base(const QString& remembered, const QDateTime& now, int attempt = 1);

}  // namespace kmp27::qt_front_end
