// This thread's session with the database, in one object: its connection, its file objects, the
// rows read ahead of its fetches and the movement lock held in the connection's own server session.
// They begin and end together: end() is the one reset of them all.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "dk71/dictionary.h"

namespace kmp27::dk71 {

// Whether a table may be used, its current result set, and the key of the row last read (for put).
struct FileObject {
  int open_count = 0;
  bool available = false;
  std::unique_ptr<Cursor> result;
  std::int64_t changes = 0;                    // rows the last statement sent on the table wrote
  std::optional<std::vector<Value>> last_key;  // primary key values of the row last read, as stored
};

// A row read ahead of the fetch that will ask for it (dk71/read_ahead.h).
struct RowAhead {
  std::vector<std::string> columns;
  std::optional<std::vector<Value>> row;  // none: the key has no row
};
struct KeptRow {
  Table table;
  Value key;
  RowAhead read;
};

inline constexpr std::size_t kTableCount = 17;

struct Session {
  // The connection to `url`, with `timeout` as its lock timeout; null until it is first used.
  std::string url;
  std::unique_ptr<Connection> connection;
  std::chrono::milliseconds timeout{0};
  std::array<FileObject, kTableCount> files;
  // A movement's few rows, read from the database `reads_from`, until the connection's next use.
  std::vector<KeptRow> reads_ahead;
  std::string reads_from;
  // The connection whose server session holds this thread's movement lock (PostgreSQL), and the
  // lock's key; null: none is held there.
  Connection* lock_holder = nullptr;
  std::int64_t lock_key = 0;

  // Forgets every row read ahead.
  void forget_reads_ahead() { reads_ahead.clear(); }
  // Closes the connection: the rows read ahead and the result sets are forgotten, and the movement
  // lock its server session held is gone with it. The file objects stay open.
  void end();
};

// This thread's session.
Session& session();

}  // namespace kmp27::dk71
