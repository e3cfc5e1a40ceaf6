#include "desk/change_watch.h"

#include <QPointer>
#include <utility>

#include "dk71/database.h"

namespace kmp27::desk {

ChangeWatch::ChangeWatch(Worker& reads, std::chrono::milliseconds interval, std::function<void()> changed)
    : reads_(reads), changed_(std::move(changed)) {
  timer_.setInterval(interval);
  QObject::connect(&timer_, &QTimer::timeout, &anchor_, [this] { look(false); });
  look(true);
  timer_.start();
}

// One look at a time: a read thread busy with a long read does not pile looks up behind it.
void ChangeWatch::look(bool first) {
  if (looking_ || paused_) return;
  looking_ = true;
  reads_.post([this, first, anchor = QPointer<QObject>(&anchor_)] {
    bool changed = false;
    const dk71::DbError status = dk71::database_changed(changed);
    deliver(anchor, [this, first, changed = changed || !status.ok()] {
      looking_ = false;
      ++looks_;
      if (first || !changed) return;
      ++changes_;
      if (!paused_) changed_();
    });
  });
}

}  // namespace kmp27::desk
