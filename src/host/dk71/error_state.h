// Setting this thread's error state. Messages given here are UTF-8, as the database's are; the
// error state holds them in Windows-1252 like every text of the records.
#pragma once

#include <string_view>

#include "db/connection.h"
#include "dk71/dictionary.h"

namespace kmp27::dk71 {

void clear_error();
void set_error(int code, std::string_view text_utf8, std::string_view file_error_utf8);
// "No row": kRecordNotFound with a non-empty text naming the table.
void set_not_found(Table table);
void set_not_open(Table table);
// A database failure: kFileSystemError, the database's message, and its code in the file error;
// a lock wait that ran out says so.
void set_database_error(const DbError& error);
// The same failure as one line, as a message shows it.
std::string database_message(const DbError& error);
// The failure as the host's own operations return it: its message as a message shows it.
DbError shown_failure(DbError error);

}  // namespace kmp27::dk71
