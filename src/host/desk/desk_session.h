// What the desk's windows share: who works and on which company, the program's actions, the
// thread for reads and the thread for actions, and the word that the database changed so that
// every window reads it again: after the desk's own action, and when the watch sees another
// program's change. One action at a time: while it runs every desk window is disabled
// (the front end's windows of a print are windows of their own and stay usable).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "desk/change_watch.h"
#include "desk/desk_actions.h"
#include "desk/desk_setup.h"
#include "desk/worker.h"

namespace kmp27::desk {

class DeskSession {
 public:
  // How often the desk looks for other programs' changes: cheap looks, so that a change shows
  // within a second or two.
  static constexpr std::chrono::milliseconds kWatchInterval{500};

  DeskSession(DeskSetup setup, DeskActions actions)
      : setup_(std::move(setup)),
        actions_(std::move(actions)),
        watch_(reads_, kWatchInterval, [this] { changed(); }) {}

  const DeskSetup& setup() const { return setup_; }
  const DeskActions& actions() const { return actions_; }
  // Why the user may not do what `right` covers, as the permission table said when first asked
  // (for greying the windows' actions); empty when they may. Each action asks again as it runs.
  const std::string& missing_right(dk71::Right right);
  Worker& reads() { return reads_; }
  bool acting() const { return acting_; }
  const ChangeWatch& watch() const { return watch_; }

  // A window to disable during actions and to reload when the database changed; forgotten when it
  // is destroyed.
  void add_window(QWidget* window, std::function<void()> reload);
  // Every window reads the database again.
  void changed();

  // Runs `work` on the action thread, then `done` with its result on the window thread, if `asker`
  // is still there; the windows are enabled again either way. False, doing nothing, while another
  // action runs.
  template <typename Result>
  bool act(QObject* asker, std::function<Result()> work, std::function<void(Result)> done) {
    if (acting_) return false;
    set_acting(true);
    QPointer<QObject> anchor(&anchor_), from(asker);
    actions_thread_.post([this, anchor, from, work = std::move(work), done = std::move(done)] {
      auto result = std::make_shared<Result>(work());
      deliver(anchor, [this, from, done, result] {
        set_acting(false);
        if (from) done(std::move(*result));
      });
    });
    return true;
  }

 private:
  void set_acting(bool acting);

  DeskSetup setup_;
  DeskActions actions_;
  std::map<dk71::Right, std::string> missing_rights_;
  bool acting_ = false;
  std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> windows_;
  QObject anchor_;
  // Last: they stop, waiting for the job that runs, before the rest goes.
  Worker reads_;
  Worker actions_thread_;
  // Its looks, once begun, tell only a window thread that still has it.
  ChangeWatch watch_;
};

}  // namespace kmp27::desk
