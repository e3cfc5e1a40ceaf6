/*
 * Runs posted jobs in turn on one thread, which sleeps while the queue is empty, and sends results
 * back through the application's event loop.
 */
#include "desk/worker.h"

#include <QCoreApplication>
#include <utility>

#include "dk71/dictionary.h"

namespace kmp27::desk {

// The thread may enter run() at once, so thread_ is declared last, after the members run() uses.
Worker::Worker() : thread_([this] { run(); }) {}

Worker::~Worker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void Worker::post(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Worker::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released, so post() never waits for a job to end.
    job();
  }
  // The thread's connection goes with it, its socket or file closed.
  dk71::disconnect();
}

void deliver(const QPointer<QObject>& receiver, std::function<void()> work) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [receiver, work = std::move(work)] {
        // Tested on the window thread just before the work, not when it was queued.
        if (receiver) work();
      },
      Qt::QueuedConnection);
}

}  // namespace kmp27::desk
