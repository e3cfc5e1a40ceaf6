/*
 * Turns a termination signal into an ordered end: the signals are blocked, and a detached thread
 * waits for one, holds commits, writes the journal's last line and ends the process.
 */
#include "frontend/signal_ending.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dk71/dictionary.h"
#include "frontend/front_end.h"
#include "journal/journal.h"

namespace kmp27::frontend {
namespace {

std::atomic<bool> ending{false};

const char* signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

}  // namespace

void end_on_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  // New threads inherit this mask, so it must be set before they start: a thread with a signal
  // unblocked could take its default action before sigwait sees it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    ending = true;
    dk71::hold_commits();
    journal::write_last("end", journal::Object().number("response", 0).utf8("signal", signal_name(signal)));
    // 128 plus the signal number follows the shell convention: SIGINT (2) gives 130, SIGTERM (15)
    // gives 143.
    end_process(128 + signal);
  }).detach();
}

void halt_if_ending() {
  while (ending) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace kmp27::frontend
