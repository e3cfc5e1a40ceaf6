/*
 * Supplies the callbacks through which the desk prints, aligns, writes vouchers and asks about
 * rights. Each one that needs the run's options holds its own copy, so it keeps working after the
 * caller's object is gone. Keys chosen in the desk pass through carry_keys before use, which sets
 * apart a message for those left out.
 */
#include "desk_actions.h"

#include <vector>

#include "acting_user.h"
#include "alignment_printing.h"
#include "calibration_limits.h"
#include "check_run/paid_forms.h"
#include "check_run/run.h"
#include "complete_voucher_pdf.h"
#include "db/connection.h"
#include "frontend/front_end.h"
#include "frontend/run_summary.h"
#include "protected_run_files.h"
#include "run_setup.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::app {

// Works on a copy of the options, so the keys and the reprint choice of one print do not carry
// over into the next.
desk::PrintOutcome print_from_desk(const RunOptions& run, const desk::PrintRequest& request) {
  RunOptions options = run;
  options.reprint = request.reprint;
  options.first_checks = request.first_checks;
  std::vector<std::string> left_out;
  carry_keys(request.keys, options.keys, left_out);
  // Keys left out are told one by one, and the remaining ones still go to print.
  for (const std::string& message : left_out) frontend::message_box(message, "Imprimir");
  // Ends here without preparing a run when no key is left. Three chosen and three left out give a
  // summary with three selected and three told.
  if (options.keys.empty()) {
    frontend::RunSummary none;
    none.selected = request.keys.size();
    none.told = left_out.size();
    return {.summary = none};
  }
  std::vector<std::string> pending_left_out;
  frontend::RunRequest run_request{.front_end = &frontend::current()};
  if (std::string error = prepare_run(options, run_request, pending_left_out); !error.empty())
    return {.refusal = error, .exit_code = 1};
  return check_run::run(run_request);
}

desk::DeskSetup desk_setup(const RunOptions& run, const std::string& company) {
  return {.company = text::utf8_from_1252(company),
          .user = text::utf8_from_1252(text::trim_right(run.user)),
          .database = dk71::shown_database(run.db),
          .untouchable = database_files(run.db)};
}

desk::DeskActions desk_actions(const RunOptions& run) {
  return {
      .print = [run](const desk::PrintRequest& request) { return print_from_desk(run, request); },
      .align =
          [run](const std::string& printer, const std::optional<std::string>& output) {
            // Asked at each alignment rather than once when the desk opens, so the answer is the
            // one that holds at that moment.
            if (std::string missing = missing_right(run.user, run.app, dk71::Right::Calibrate);
                !missing.empty())
              return desk::AlignmentOutcome{std::move(missing), false};
            const AlignmentPrint print = print_alignment_page(printer, output, database_files(run.db));
            return desk::AlignmentOutcome{print.error, print.delivered};
          },
      .complete_voucher =
          [run](const std::vector<std::string>& keys, const std::string& path) {
            if (std::string missing = missing_right(run.user, run.app, dk71::Right::Print); !missing.empty())
              return desk::VoucherOutcome{.refusal = std::move(missing)};
            std::vector<std::string> carried;
            std::vector<std::string> left_out;
            carry_keys(keys, carried, left_out);
            // Unlike a print, a single key left out refuses the whole PDF, and the first message
            // alone is returned.
            if (!left_out.empty())
              return desk::VoucherOutcome{.refusal = text::utf8_from_1252(left_out.front())};
            // The option is empty because the desk has no command-line option for a refusal to
            // start with.
            const CompleteVoucherPdf pdf =
                write_complete_voucher_pdf(carried, path, database_files(run.db), "");
            return desk::VoucherOutcome{.refusal = pdf.error, .vouchers = carried.size(), .pages = pdf.pages};
          },
      .calibration_limits = calibration_limits,
      .pays_by_check = check_run::pays_by_check,
      .missing_right = [run](dk71::Right right) { return missing_right(run.user, run.app, right); }};
}

}  // namespace kmp27::app
