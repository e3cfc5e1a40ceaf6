#include "program_end.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "console_lines.h"
#include "frontend/ending.h"
#include "journal/journal.h"

namespace kmp27::app {

void end_in_mid_run(int exit_code, std::string_view reason) {
  // What the journal said last stays its last line, whatever the run does until the exit.
  journal::close();
  frontend::run_end_actions();
  tell_error("kmp27: " + std::string(reason));
  std::fflush(nullptr);
  // No static destructor may run while the run's state is half-way: leave at once.
  ::_exit(exit_code);
}

}  // namespace kmp27::app
