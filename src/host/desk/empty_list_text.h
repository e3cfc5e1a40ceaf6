// Why the table of movements is empty, in the words of its filter: "Ningún movimiento pendiente de
// la cuenta 111-1 entre 2024-01-01 y 2024-01-31 coincide con «núñez».", so that an empty table is
// never taken for an empty database.
#pragma once

#include <QString>

#include "desk/movement_list.h"

namespace kmp27::desk {

QString empty_list_text(const dk71::MovementFilter& filter);

}  // namespace kmp27::desk
