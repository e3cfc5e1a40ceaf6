// Rows read ahead of the fetches that will ask for them, in the round trip of another statement: a
// movement's row and the rows it names, read with the movement's lock (PostgreSQL), and the
// accounts its lines name, read with the select of its lines. A fetch by key that finds its key here
// is served the row, or told there is none, without asking the database. Everything read ahead is
// forgotten at the thread's next statement (dk71/thread_connection.h): a fetch is never served a row read
// before one of the thread's own statements, nor one read for another movement.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/connection.h"
#include "dk71/dictionary.h"
#include "dk71/session.h"

namespace kmp27::dk71 {

// Reads to run with another statement, and the table each one reads. A read yields, for each key it
// reads, the key as a fetch binds it (UTF-8, no trailing blanks) and then the row's columns, NULL
// when the key has no row.
struct ReadsAhead {
  std::vector<Table> tables;
  std::vector<Statement> statements;
};

// The movement's row and the rows it names: its payment form, its supplier, its bank and the
// supplier's bank. `movement` is the key as a fetch binds it.
ReadsAhead movement_reads(const std::string& movement);
// The accounts the movement's lines name.
ReadsAhead line_reads(const std::string& movement);

// Keeps the rows of the reads that succeeded, for the fetches that follow.
void keep_reads(ReadsAhead& reads);

// What was read ahead for the table's key; null when that key was not read ahead.
const RowAhead* row_read_ahead(Table table, std::span<const Value> key);

}  // namespace kmp27::dk71
