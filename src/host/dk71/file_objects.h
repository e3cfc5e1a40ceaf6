// This thread's file objects (its session's, dk71/session.h), and the file operations on them alone.
#pragma once

#include "dk71/dictionary.h"
#include "dk71/session.h"

namespace kmp27::dk71 {

FileObject& file_object(Table table);

// True when the table was opened or made available; otherwise the error state says it is not.
bool require_open(Table table);

}  // namespace kmp27::dk71
