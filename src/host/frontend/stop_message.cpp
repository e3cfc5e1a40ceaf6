// The stop message, and the actions that must still run when the program ends in the middle of a
// run: at a stop message, or on a signal.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "dk71/dictionary.h"
#include "frontend/front_end.h"
#include "journal/journal.h"

namespace kmp27::frontend {
namespace {

constexpr int kEndedAtStop = 3;

std::mutex actions_mutex;
std::map<int, std::function<void()>> actions;  // by id, which grows with every action added
int last_id = 0;

void run_end_actions() {
  std::vector<std::function<void()>> to_run;
  {
    std::lock_guard lock(actions_mutex);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) to_run.push_back(it->second);
    actions.clear();
  }
  for (const auto& action : to_run) action();
}

}  // namespace

int add_end_action(std::function<void()> action) {
  std::lock_guard lock(actions_mutex);
  actions.emplace(++last_id, std::move(action));
  return last_id;
}

void remove_end_action(int id) {
  std::lock_guard lock(actions_mutex);
  actions.erase(id);
}

void stop_message(std::string_view text) {
  dk71::abandon_work_group();
  count_told();
  const StopAnswer answer = current().stop_message(text);
  const journal::Object stop = journal::Object()
                                   .text("text", text)
                                   .utf8("answer", answer == StopAnswer::Continue ? "continue" : "end");
  if (answer == StopAnswer::Continue) {
    journal::write("stop", stop);
    return;
  }
  journal::write_last("stop", stop);
  end_process(kEndedAtStop);
}

void end_process(int exit_code) {
  // What the journal said last stays its last line, whatever the run does until the exit.
  journal::close();
  run_end_actions();
  std::fflush(nullptr);
  // No static destructor may run while the run's state is half-way: leave at once.
  ::_exit(exit_code);
}

}  // namespace kmp27::frontend
