// While a run goes: the front end it was given, the hook that lets go of its database work before
// the user is asked anything, and the outcome that the services it calls tell it (a refusal,
// output not delivered, the messages shown). A service deep in the run tells the run's own outcome,
// and a call outside a run keeps nothing.
#pragma once

#include <cstddef>
#include <functional>

#include "frontend/run_outcome.h"

namespace kmp27::frontend {

class FrontEnd;

// Called before the user is asked anything: nothing stays locked in the database while the user
// reads, and nothing half-done is committed.
using BeforeAsking = void (*)();

// Runs are one at a time: a scope is opened only while no other is.
class RunScope {
 public:
  RunScope(FrontEnd& front_end, BeforeAsking before_asking, RunOutcome& outcome);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

// The front end of the open run; null outside a run.
FrontEnd* run_front_end();
// Runs the open run's hook, and counts what is asked as told.
void before_asking();
// How many message boxes, stop messages and questions the open run has shown so far.
std::size_t messages_told();
// Lets `tell` change the open run's outcome, one thread at a time (it must not call back into the
// scope); outside a run it is not called.
void tell_outcome(const std::function<void(RunOutcome&)>& tell);

}  // namespace kmp27::frontend
