// The window that asks, before a change of the register, for the reason it records: what the
// change does, what is to change, listed, a note below the list (what is left alone), and the
// reason, which may not be blank. Object names: the window "reasonDialog", the list "items", the
// note "note", the field "reason", the buttons "ok" and "cancel".
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace kmp27::desk {

// The reason given, or nothing when the user cancelled.
std::optional<QString> ask_reason(QWidget* parent, const QString& title, const QString& explanation,
                                  const QStringList& items, const QString& note);

}  // namespace kmp27::desk
