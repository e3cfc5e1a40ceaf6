// kmp27: the suite's stand-in around the check run.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "commands.h"
#include "environment.h"
#include "frontend/ending.h"
#include "options.h"
#include "program_end.h"

namespace {

template <typename... Handlers>
struct Dispatch : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace kmp27::app;
  kmp27::frontend::install_program_end(end_in_mid_run);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Parsed parsed = parse_command_line(args, process_environment());
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 1;
  }
  return std::visit(Dispatch{
                        [](const HelpRequest& help) {
                          std::fputs(help_text(help.command).c_str(), stdout);
                          return 0;
                        },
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
                        [](const DeskOptions& options) { return desk_command(options); },
                    },
                    parsed.command);
}
