// The program's commands; each returns the process exit code and has printed its one-line reason
// when that code is 1.
#pragma once

#include "options.h"

namespace kmp27::app {

int init_db_command(const InitDbOptions& options);
int run_command(const RunOptions& options);
int render_command(const RenderOptions& options);
int calibrate_command(const CalibrateOptions& options);
int align_command(const AlignOptions& options);
int void_command(const VoidOptions& options);
int spoil_command(const SpoilOptions& options);
int reissue_command(const ReissueOptions& options);
int confirm_command(const ConfirmOptions& options);
int register_command(const RegisterOptions& options);
int positive_pay_command(const PositivePayOptions& options);
int voucher_command(const VoucherOptions& options);
int desk_command(const DeskOptions& options);

}  // namespace kmp27::app
