// The desk's work off the window thread: a thread of its own runs jobs one after another, in the
// order posted, each with that thread's database connection; results come back to the window
// thread through deliver(). Destroying the worker waits for the job that is running and drops
// those not begun.
#pragma once

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kmp27::desk {

class Worker {
 public:
  Worker();
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void post(std::function<void()> job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

// Runs `work` on the window thread once the thread gets to it, unless `receiver` is gone by then.
// Make the pointer on the window thread, when the job is posted.
void deliver(const QPointer<QObject>& receiver, std::function<void()> work);

}  // namespace kmp27::desk
