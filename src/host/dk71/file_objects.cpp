#include "dk71/file_objects.h"

#include "dk71/error_state.h"

namespace kmp27::dk71 {

FileObject& file_object(Table table) {
  return session().files.at(static_cast<std::size_t>(table));
}

bool require_open(Table table) {
  const FileObject& file = file_object(table);
  if (file.open_count > 0 || file.available) return true;
  set_not_open(table);
  return false;
}

void open_with_relations(Table table) {
  ++file_object(table).open_count;
  clear_error();
}

void close_with_relations(Table table) {
  FileObject& file = file_object(table);
  if (file.open_count == 0) {
    set_not_open(table);
    return;
  }
  if (--file.open_count == 0 && !file.available) {
    file.result.reset();
    file.last_key.reset();
  }
  clear_error();
}

// Every use mode reads and writes: the database, not the file object, arbitrates between runs.
void make_available(Table table, int /*use_mode*/) {
  file_object(table).available = true;
  clear_error();
}

}  // namespace kmp27::dk71
