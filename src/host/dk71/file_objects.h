// This thread's file objects: whether each table may be used, its current result set, and the key
// of the row last read (for put).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "db/connection.h"
#include "dk71/dictionary.h"

namespace kmp27::dk71 {

struct FileObject {
  int open_count = 0;
  bool available = false;
  std::unique_ptr<Cursor> result;
  std::int64_t changes = 0;                    // rows the last statement sent on the table wrote
  std::optional<std::vector<Value>> last_key;  // primary key values of the row last read, as stored
};

FileObject& file_object(Table table);

// True when the table was opened or made available; otherwise the error state says it is not.
bool require_open(Table table);

// Forgets every result set of this thread (the connection is going away).
void discard_result_sets();

}  // namespace kmp27::dk71
