// kmp27: the suite's stand-in around the check run.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "commands.h"
#include "console_lines.h"
#include "environment.h"
#include "frontend/ending.h"
#include "journal/journal.h"
#include "options.h"
#include "program_end.h"
#include "program_version.h"

namespace {

// The help texts name this code, so the two must agree.
constexpr int kJournalNotWritten = 5;

// A journal with events missing cannot vouch for what the command did, whatever else happened: it
// replaces a success, a refused permission or cancelled dialog, and an undelivered print. The
// journal has said so once on stderr.
int vouched(int exit_code) {
  // Codes 1 and 3 pass through even when the journal failed: they already report an error or a
  // stop message. So 4 becomes 5, but 3 stays 3.
  const bool replaced = exit_code == 0 || exit_code == 2 || exit_code == 4;
  return replaced && kmp27::journal::failed() ? kJournalNotWritten : exit_code;
}

int print_version() {
  // The version is printed by length, so it needs no NUL at its end.
  std::printf("kmp27 %.*s\n", static_cast<int>(kmp27::app::kProgramVersion.size()),
              kmp27::app::kProgramVersion.data());
  return 0;
}

// Joins the lambdas into one object whose call operators form a single overload set, from which
// std::visit picks by the type of the parsed command. The using line is needed because operators
// inherited from several bases would otherwise be ambiguous.
template <typename... Handlers>
struct Dispatch : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace kmp27::app;
  // Installed before parsing, so it is in place whichever command runs.
  kmp27::frontend::install_program_end(end_in_mid_run);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Parsed parsed = parse_command_line(args, process_environment());
  // A parse error returns before the visit and past vouched, as no command has run.
  if (!parsed.error.empty()) {
    tell_error(parsed.error);
    return 1;
  }
  // The visit finishes before vouched looks at the journal, so events lost anywhere in the command
  // count. A command type without a handler here does not compile.
  return vouched(
      std::visit(Dispatch{
                     [](const HelpRequest& help) {
                       std::fputs(help_text(help.command).c_str(), stdout);
                       return 0;
                     },
                     [](const VersionRequest&) { return print_version(); },
                     [](const InitDbOptions& options) { return init_db_command(options); },
                     [](const RunOptions& options) { return run_command(options); },
                     [](const RenderOptions& options) { return render_command(options); },
                     [](const CalibrateOptions& options) { return calibrate_command(options); },
                     [](const AlignOptions& options) { return align_command(options); },
                     [](const VoidOptions& options) { return void_command(options); },
                     [](const SpoilOptions& options) { return spoil_command(options); },
                     [](const ReissueOptions& options) { return reissue_command(options); },
                     [](const ConfirmOptions& options) { return confirm_command(options); },
                     [](const RegisterOptions& options) { return register_command(options); },
                     [](const PositivePayOptions& options) { return positive_pay_command(options); },
                     [](const VoucherOptions& options) { return voucher_command(options); },
                     [](const DeskOptions& options) { return desk_command(options); },
                 },
                 parsed.command));
}
