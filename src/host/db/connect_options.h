// How a connection is opened, as every backend takes it.
#pragma once

#include <chrono>
#include <span>
#include <string_view>

namespace kmp27::dk71 {

struct ConnectOptions {
  std::chrono::milliseconds lock_timeout{30000};
  bool create = false;  // SQLite: create the file when it does not exist
  // SQLite: the tables that make a file a database of the caller's: its journal is switched to WAL,
  // which is written into the file, only when it holds them all or is created. Another program's
  // file, or one that lacks tables, is only read, so the caller can refuse it unchanged. None: only
  // a created file is switched.
  std::span<const std::string_view> own_tables{};
};

}  // namespace kmp27::dk71
