#include "program_end.h"

#include <unistd.h>

#include <cstdio>

#include "frontend/ending.h"
#include "journal/journal.h"

namespace kmp27::app {

void end_in_mid_run(int exit_code, std::string_view reason) {
  // What the journal said last stays its last line, whatever the run does until the exit.
  journal::close();
  frontend::run_end_actions();
  std::fprintf(stderr, "kmp27: %.*s\n", static_cast<int>(reason.size()), reason.data());
  std::fflush(nullptr);
  // No static destructor may run while the run's state is half-way: leave at once.
  ::_exit(exit_code);
}

}  // namespace kmp27::app
