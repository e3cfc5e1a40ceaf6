// What a run did, as the program reads it once the run returns: the run owns it from its start, and
// nothing of it outlives the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/run_summary.h"

namespace kmp27::frontend {

struct RunOutcome {
  // The suite's GlobalResponse: 1 when the run went through its selection, 2 when it did not.
  std::uint8_t response = 0;
  // UTF-8, one line: why the run did not go through its selection (a page it could not draw, the
  // register, the permission, the cancelled output-device dialog); empty when it did.
  std::string refusal{};
  bool cancelled = false;            // the user cancelled the output-device dialog
  bool undelivered = false;          // output not delivered, or delivered and not recorded
  std::string undelivered_reason{};  // UTF-8: the first thing that went wrong with it
  // What became of each movement of the selection; nothing when the run never reached it.
  std::optional<RunSummary> summary{};
  // The program's exit code (README "Exit codes"): 0, 1 refused before the selection, 2 the
  // permission refused or the dialog cancelled, 4 undelivered.
  int exit_code = 0;
};

}  // namespace kmp27::frontend
