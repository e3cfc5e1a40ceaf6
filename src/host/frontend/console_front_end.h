// The console front end: messages, stop texts and progress go to a terminal stream (stderr) as
// UTF-8 lines, control characters shown as <U+001B>; the answers come from the command line, or from the
// terminal when none was given and both streams are terminals.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>

#include "frontend/check_confirmation.h"
#include "frontend/device_options.h"
#include "frontend/front_end_interface.h"

namespace kmp27::frontend {

enum class PreviewAnswer { Print, Close };

struct ConsoleOptions {
  std::optional<PreviewAnswer> preview{};  // nothing: ask on a terminal, else close
  std::optional<StopAnswer> on_stop{};     // nothing: ask on a terminal, else end
  DeviceOptions device{};                  // what the device dialog leaves in the output settings
  bool cancel_device = false;              // the user cancels the device dialog
  // The answers to the questions about checks; nothing: ask on a terminal, else leave them open.
  std::optional<CheckAnswerSpec> confirm{};          // this run's checks
  std::optional<CheckAnswerSpec> confirm_earlier{};  // earlier runs' checks
  std::FILE* in = stdin;
  std::FILE* out = stderr;
};

std::unique_ptr<FrontEnd> make_console_front_end(ConsoleOptions options);

}  // namespace kmp27::frontend
