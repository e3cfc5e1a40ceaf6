/*
 * Blocks three signals and leaves them to one detached thread, which ends the program from
 * ordinary code instead of a signal handler.
 */
#include "signal_ending.h"

#include <pthread.h>
#include <signal.h>

#include <string>
#include <thread>

#include "dk71/dictionary.h"
#include "frontend/ending.h"
#include "journal/journal.h"
#include "program_end.h"

namespace kmp27::app {
namespace {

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
  // Threads inherit this mask, so it must be set before any is started.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    frontend::begin_ending();
    // Before the last event, so that no commit follows it.
    dk71::hold_commits();
    journal::write_last("end", journal::Object().number("response", 0).utf8("signal", signal_name(signal)));
    // SIGTERM, 15, gives 143.
    end_in_mid_run(128 + signal, std::string("terminado por ") + signal_name(signal));
  }).detach();
}

}  // namespace kmp27::app
