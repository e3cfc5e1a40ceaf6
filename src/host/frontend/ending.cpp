#include "frontend/ending.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kmp27::frontend {
namespace {

std::atomic<ProgramEnd> program_end{nullptr};
std::atomic<bool> ending{false};

std::mutex actions_mutex;
std::map<int, std::function<void()>> actions;  // by id, which grows with every action added
int last_id = 0;

}  // namespace

void install_program_end(ProgramEnd end) {
  program_end = end;
}

void end_program(int exit_code, std::string_view reason) {
  if (const ProgramEnd end = program_end; end != nullptr) end(exit_code, reason);
  // No program end, or one that returned: a fault of the program, which must not go on as if the
  // user had not ended it.
  std::terminate();
}

int add_end_action(std::function<void()> action) {
  std::lock_guard lock(actions_mutex);
  actions.emplace(++last_id, std::move(action));
  return last_id;
}

void remove_end_action(int id) {
  std::lock_guard lock(actions_mutex);
  actions.erase(id);
}

void run_end_actions() {
  std::vector<std::function<void()>> to_run;
  {
    std::lock_guard lock(actions_mutex);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) to_run.push_back(it->second);
    actions.clear();
  }
  for (const auto& action : to_run) action();
}

void begin_ending() {
  ending = true;
}

void halt_if_ending() {
  while (ending) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace kmp27::frontend
