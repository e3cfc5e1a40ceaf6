// The desk's look for what other programs commit (another desk's print, a console run, a void),
// every interval on the read thread and without waiting for the server: SQLite's data version,
// PostgreSQL's notifications (dk71::database_changed). A change, or a look that failed, is told on
// the window thread, so that the windows read the database again (and show why when they cannot).
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>

#include "desk/worker.h"

namespace kmp27::desk {

class ChangeWatch {
 public:
  // The first look is posted at once, before any read posted after it, so that nothing committed
  // after that read goes unseen; it only starts the watch.
  ChangeWatch(Worker& reads, std::chrono::milliseconds interval, std::function<void()> changed);
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // While paused the watch does not look (the desk's own action tells its windows itself).
  void pause(bool paused) { paused_ = paused; }
  // Looks done and changes seen, since the start.
  std::size_t looks() const { return looks_; }
  std::size_t changes() const { return changes_; }

 private:
  void look(bool first);

  Worker& reads_;
  std::function<void()> changed_;
  QObject anchor_;
  QTimer timer_;
  bool looking_ = false;
  bool paused_ = false;
  std::size_t looks_ = 0;
  std::size_t changes_ = 0;
};

}  // namespace kmp27::desk
