// The window for blank check forms destroyed (torn, wet, lost): their numbers, from and to, and the
// reason; the register records them as "sin usar", and numbers from the account's next one on
// advance its counter past them. Object names: the window "spoilDialog", the fields "from", "to"
// and "reason", the buttons "ok" and "cancel".
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace kmp27::desk {

struct SpoiledForms {
  std::int64_t from = 0;
  std::int64_t to = 0;
  QString reason;
};

// Starts from `suggested`; nothing when the user cancelled.
std::optional<SpoiledForms> ask_spoiled_forms(QWidget* parent, const QString& account,
                                              std::optional<std::int64_t> next,
                                              const SpoiledForms& suggested);

}  // namespace kmp27::desk
